-- The same step as SQLite's 0009_gardes_integrite, in PostgreSQL's SQL.
--
-- The daily fold (soldes_jour, step 5) feeds the balance, the statements and
-- the closing: a row may only hold the sum of the validated lines of its day
-- and account, which is what the validation trigger writes. Checking that
-- sum after each write lets validation and the closing through and refuses
-- every other writer. The index on (date, compte) keeps that sum to the
-- lines of one day and account.
--
-- SQLite's REPLACE conflict resolution has no equivalent here (INSERT ... ON
-- CONFLICT DO UPDATE fires the update guards), so its guards have no twin.
--
-- A voucher becomes validated only balanced, whoever writes it.

CREATE INDEX ecritures_date_compte ON ecritures (date, compte);

CREATE FUNCTION soldes_jour_garde() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE'
     OR (TG_OP = 'UPDATE' AND (NEW.date IS DISTINCT FROM OLD.date OR NEW.compte IS DISTINCT FROM OLD.compte))
     OR (SELECT COALESCE(SUM(e.debit), 0) <> NEW.debit OR COALESCE(SUM(e.credit), 0) <> NEW.credit
         FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'
         WHERE e.date = NEW.date AND e.compte = NEW.compte) THEN
    RAISE EXCEPTION 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).';
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER soldes_jour_garde_ecriture AFTER INSERT OR UPDATE ON soldes_jour
FOR EACH ROW EXECUTE FUNCTION soldes_jour_garde();
CREATE TRIGGER soldes_jour_garde_suppression BEFORE DELETE ON soldes_jour
FOR EACH ROW EXECUTE FUNCTION soldes_jour_garde();

CREATE FUNCTION soldes_jour_garde_vidage() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).';
END $$;
CREATE TRIGGER soldes_jour_garde_vidage BEFORE TRUNCATE ON soldes_jour
FOR EACH STATEMENT EXECUTE FUNCTION soldes_jour_garde_vidage();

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
