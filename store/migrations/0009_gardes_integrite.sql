-- The guards the journal's own guards left open.
--
-- The daily fold (soldes_jour, step 5) feeds the balance, the statements and
-- the closing, and the validation trigger is its only writer: a fold row
-- may only take in the lines of the voucher just validated (the chain's
-- last), once. soldes_jour_rang remembers, per row, the rank of the last
-- voucher it took in, so the same voucher cannot be added twice; it only
-- moves forward, to the chain's last rank. Each check reads the one
-- voucher's lines, so validation costs the same on a journal of any size.
-- Every other write is refused, whatever the statement (INSERT OR REPLACE
-- included: its BEFORE INSERT guard sees the row it would replace).
--
-- REPLACE conflict resolution deletes the row it collides with without
-- firing delete triggers (recursive_triggers is off), so a row written with
-- a validated voucher's id, key, number, rank or reversal link would take
-- its place past the guards of step 1: refused before it is written.
--
-- A voucher becomes validated only balanced, whoever writes it.

CREATE TABLE soldes_jour_rang (
  date TEXT NOT NULL,
  compte TEXT NOT NULL,
  rang INTEGER NOT NULL,
  PRIMARY KEY (date, compte)
) WITHOUT ROWID;

CREATE TRIGGER soldes_jour_garde_ajout BEFORE INSERT ON soldes_jour
WHEN NOT EXISTS (
  SELECT 1 FROM pieces v
  WHERE v.rang = (SELECT max(rang) FROM pieces) AND v.etat = 'validee'
    AND v.rang > coalesce((SELECT r.rang FROM soldes_jour_rang r WHERE r.date = NEW.date AND r.compte = NEW.compte), 0)
    AND (SELECT count(*) > 0 AND TOTAL(e.debit) = NEW.debit AND TOTAL(e.credit) = NEW.credit
         FROM ecritures e WHERE e.piece = v.cle AND e.date = NEW.date AND e.compte = NEW.compte))
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_garde_modification BEFORE UPDATE ON soldes_jour
WHEN NEW.date IS NOT OLD.date OR NEW.compte IS NOT OLD.compte OR NOT EXISTS (
  SELECT 1 FROM pieces v
  WHERE v.rang = (SELECT max(rang) FROM pieces) AND v.etat = 'validee'
    AND v.rang > coalesce((SELECT r.rang FROM soldes_jour_rang r WHERE r.date = NEW.date AND r.compte = NEW.compte), 0)
    AND (SELECT count(*) > 0 AND TOTAL(e.debit) = NEW.debit - OLD.debit AND TOTAL(e.credit) = NEW.credit - OLD.credit
         FROM ecritures e WHERE e.piece = v.cle AND e.date = NEW.date AND e.compte = NEW.compte))
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_garde_suppression BEFORE DELETE ON soldes_jour
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_rang_ajout AFTER INSERT ON soldes_jour
BEGIN
  INSERT INTO soldes_jour_rang (date, compte, rang) VALUES (NEW.date, NEW.compte, (SELECT max(rang) FROM pieces));
END;

-- Not an upsert: the insert guard below refuses a row that exists, which an
-- upsert would meet first.
CREATE TRIGGER soldes_jour_rang_modification AFTER UPDATE ON soldes_jour
BEGIN
  UPDATE soldes_jour_rang SET rang = (SELECT max(rang) FROM pieces) WHERE date = NEW.date AND compte = NEW.compte;
  INSERT INTO soldes_jour_rang (date, compte, rang)
  SELECT NEW.date, NEW.compte, (SELECT max(rang) FROM pieces)
  WHERE NOT EXISTS (SELECT 1 FROM soldes_jour_rang WHERE date = NEW.date AND compte = NEW.compte);
END;

CREATE TRIGGER soldes_jour_rang_garde_ajout BEFORE INSERT ON soldes_jour_rang
WHEN NEW.rang IS NOT (SELECT max(rang) FROM pieces)
  OR EXISTS (SELECT 1 FROM soldes_jour_rang WHERE date = NEW.date AND compte = NEW.compte)
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_rang_garde_modification BEFORE UPDATE ON soldes_jour_rang
WHEN NEW.date IS NOT OLD.date OR NEW.compte IS NOT OLD.compte
  OR NEW.rang IS NOT (SELECT max(rang) FROM pieces) OR NEW.rang <= OLD.rang
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_rang_garde_suppression BEFORE DELETE ON soldes_jour_rang
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER ecritures_garde_remplacement_ajout BEFORE INSERT ON ecritures
WHEN EXISTS (SELECT 1 FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee' WHERE e.id = NEW.id)
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : ses lignes ne peuvent pas être remplacées (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER ecritures_garde_remplacement_modification BEFORE UPDATE OF id ON ecritures
WHEN NEW.id IS NOT OLD.id
  AND EXISTS (SELECT 1 FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee' WHERE e.id = NEW.id)
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : ses lignes ne peuvent pas être remplacées (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER pieces_garde_remplacement_ajout BEFORE INSERT ON pieces
WHEN EXISTS (SELECT 1 FROM pieces WHERE id = NEW.id AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.cle AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE numero = NEW.numero AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE rang = NEW.rang AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE contrepasse = NEW.contrepasse AND etat = 'validee')
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : elle ne peut pas être remplacée (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER pieces_garde_remplacement_modification BEFORE UPDATE ON pieces
WHEN EXISTS (SELECT 1 FROM pieces WHERE id = NEW.id AND id <> OLD.id AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.cle AND id <> OLD.id AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE numero = NEW.numero AND id <> OLD.id AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE rang = NEW.rang AND id <> OLD.id AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE contrepasse = NEW.contrepasse AND id <> OLD.id AND etat = 'validee')
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : elle ne peut pas être remplacée (corrigez-la par une contre-passation).');
END;

-- Validation moves the lines to the number before it sets etat, so NEW.cle
-- names them here.
CREATE TRIGGER pieces_validation_equilibree BEFORE UPDATE OF etat ON pieces
WHEN NEW.etat = 'validee' AND OLD.etat IS NOT 'validee'
  AND (SELECT TOTAL(debit) <> TOTAL(credit) FROM ecritures WHERE piece = NEW.cle)
BEGIN
  SELECT RAISE(ABORT, 'Pièce déséquilibrée : la base refuse de la valider tant que ses débits et ses crédits diffèrent.');
END;

-- The chain's end (rank and hash of the last sealed voucher), kept by
-- validation. On a shared server it is what a cut or rewritten tail is
-- compared with (the server's roles keep workstations from writing it); on
-- the local file the comparison uses a file beside the database instead
-- (ledger/anchor.h), which a tool editing the file does not reach, and this
-- row only travels with a copy of the file to a server.
CREATE TABLE ancre_chaine (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  rang INTEGER NOT NULL,
  hash TEXT NOT NULL
);

INSERT INTO ancre_chaine (id, rang, hash)
SELECT 1, rang, hash FROM pieces WHERE rang IS NOT NULL ORDER BY rang DESC LIMIT 1;

CREATE TRIGGER ancre_chaine_validation AFTER UPDATE OF etat ON pieces
WHEN OLD.etat = 'brouillard' AND NEW.etat = 'validee'
BEGIN
  INSERT INTO ancre_chaine (id, rang, hash) VALUES (1, NEW.rang, NEW.hash)
  ON CONFLICT (id) DO UPDATE SET rang = excluded.rang, hash = excluded.hash WHERE excluded.rang > ancre_chaine.rang;
END;
