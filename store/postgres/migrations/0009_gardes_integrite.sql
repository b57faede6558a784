-- The same step as SQLite's 0009_gardes_integrite, in PostgreSQL's SQL.
--
-- The daily fold (soldes_jour, step 5) feeds the balance, the statements and
-- the closing, and the validation trigger is its only writer: a fold row
-- may only take in the lines of the voucher just validated (the chain's
-- last), once. soldes_jour_rang remembers, per row, the rank of the last
-- voucher it took in, so the same voucher cannot be added twice; it only
-- moves forward, to the chain's last rank. Each check reads the one
-- voucher's lines, so validation costs the same on a journal of any size.
-- Validations queue on the chain's lock (ledger/postgres_sql.h), so the
-- chain's last voucher is this transaction's own.
--
-- SQLite's REPLACE conflict resolution has no equivalent here (INSERT ... ON
-- CONFLICT DO UPDATE fires the update guards), so its guards have no twin.
--
-- A voucher becomes validated only balanced, whoever writes it.

CREATE TABLE soldes_jour_rang (
  date text NOT NULL,
  compte text NOT NULL,
  rang bigint NOT NULL,
  PRIMARY KEY (date, compte)
);

CREATE FUNCTION soldes_jour_refus() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).';
END $$;

CREATE FUNCTION soldes_jour_garde() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  newest pieces%ROWTYPE;
  taken bigint;
  lines bigint;
  v_debit double precision;
  v_credit double precision;
BEGIN
  IF TG_OP = 'UPDATE' AND (NEW.date IS DISTINCT FROM OLD.date OR NEW.compte IS DISTINCT FROM OLD.compte) THEN
    RAISE EXCEPTION 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).';
  END IF;
  SELECT * INTO newest FROM pieces WHERE rang = (SELECT max(rang) FROM pieces);
  SELECT r.rang INTO taken FROM soldes_jour_rang r WHERE r.date = NEW.date AND r.compte = NEW.compte;
  SELECT count(*), COALESCE(SUM(e.debit), 0), COALESCE(SUM(e.credit), 0) INTO lines, v_debit, v_credit
  FROM ecritures e WHERE e.piece = newest.cle AND e.date = NEW.date AND e.compte = NEW.compte;
  IF TG_OP = 'UPDATE' THEN
    v_debit := v_debit + OLD.debit;
    v_credit := v_credit + OLD.credit;
  END IF;
  IF newest.etat IS DISTINCT FROM 'validee' OR newest.rang <= COALESCE(taken, 0) OR lines = 0
     OR v_debit <> NEW.debit OR v_credit <> NEW.credit THEN
    RAISE EXCEPTION 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER soldes_jour_garde BEFORE INSERT OR UPDATE ON soldes_jour
FOR EACH ROW EXECUTE FUNCTION soldes_jour_garde();
CREATE TRIGGER soldes_jour_garde_suppression BEFORE DELETE ON soldes_jour
FOR EACH ROW EXECUTE FUNCTION soldes_jour_refus();
CREATE TRIGGER soldes_jour_garde_vidage BEFORE TRUNCATE ON soldes_jour
FOR EACH STATEMENT EXECUTE FUNCTION soldes_jour_refus();

CREATE FUNCTION soldes_jour_rang_suivi() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO soldes_jour_rang AS r (date, compte, rang) VALUES (NEW.date, NEW.compte, (SELECT max(rang) FROM pieces))
  ON CONFLICT (date, compte) DO UPDATE SET rang = excluded.rang;
  RETURN NULL;
END $$;
CREATE TRIGGER soldes_jour_rang_suivi AFTER INSERT OR UPDATE ON soldes_jour
FOR EACH ROW EXECUTE FUNCTION soldes_jour_rang_suivi();

CREATE FUNCTION soldes_jour_rang_garde() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.rang IS DISTINCT FROM (SELECT max(rang) FROM pieces)
     OR (TG_OP = 'UPDATE' AND (NEW.date IS DISTINCT FROM OLD.date OR NEW.compte IS DISTINCT FROM OLD.compte
                               OR NEW.rang <= OLD.rang)) THEN
    RAISE EXCEPTION 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER soldes_jour_rang_garde BEFORE INSERT OR UPDATE ON soldes_jour_rang
FOR EACH ROW EXECUTE FUNCTION soldes_jour_rang_garde();
CREATE TRIGGER soldes_jour_rang_garde_suppression BEFORE DELETE ON soldes_jour_rang
FOR EACH ROW EXECUTE FUNCTION soldes_jour_refus();
CREATE TRIGGER soldes_jour_rang_garde_vidage BEFORE TRUNCATE ON soldes_jour_rang
FOR EACH STATEMENT EXECUTE FUNCTION soldes_jour_refus();

-- Validation moves the lines to the number before it sets etat, so NEW.cle
-- names them here.
CREATE FUNCTION pieces_validation_equilibree() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF (SELECT COALESCE(SUM(debit), 0) <> COALESCE(SUM(credit), 0) FROM ecritures WHERE piece = NEW.cle) THEN
    RAISE EXCEPTION 'Pièce déséquilibrée : la base refuse de la valider tant que ses débits et ses crédits diffèrent.';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER pieces_validation_equilibree BEFORE UPDATE OF etat ON pieces
FOR EACH ROW WHEN (NEW.etat = 'validee' AND OLD.etat IS DISTINCT FROM 'validee')
EXECUTE FUNCTION pieces_validation_equilibree();

-- The chain's end (rank and hash of the last sealed voucher), kept by
-- validation: what a cut or rewritten tail is compared with. The server's
-- roles keep workstations from writing it, and its function runs with its
-- owner's rights.
CREATE TABLE ancre_chaine (
  id integer PRIMARY KEY CHECK (id = 1),
  rang bigint NOT NULL,
  hash text NOT NULL
);

INSERT INTO ancre_chaine (id, rang, hash)
SELECT 1, rang, hash FROM pieces WHERE rang IS NOT NULL ORDER BY rang DESC LIMIT 1;

CREATE FUNCTION ancre_chaine_validation() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO ancre_chaine AS a (id, rang, hash) VALUES (1, NEW.rang, NEW.hash)
  ON CONFLICT (id) DO UPDATE SET rang = excluded.rang, hash = excluded.hash WHERE excluded.rang > a.rang;
  RETURN NULL;
END $$;
CREATE TRIGGER ancre_chaine_validation AFTER UPDATE OF etat ON pieces
FOR EACH ROW WHEN (OLD.etat = 'brouillard' AND NEW.etat = 'validee')
EXECUTE FUNCTION ancre_chaine_validation();

SELECT tamarel_notifier_partout();
