-- The guards the journal's own guards left open.
--
-- The daily fold (soldes_jour, step 5) feeds the balance, the statements and
-- the closing: a row may only hold the sum of the validated lines of its day
-- and account, which is what the validation trigger writes. Checking that
-- sum after each write lets validation and the closing through and refuses
-- every other writer, whatever the statement (INSERT OR REPLACE included).
-- The index on (date, compte) keeps that sum to the lines of one day and
-- account.
--
-- REPLACE conflict resolution deletes the row it collides with without
-- firing delete triggers (recursive_triggers is off), so a row written with
-- a validated voucher's id, key, number, rank or reversal link would take
-- its place past the guards of step 1: refused before it is written.
--
-- A voucher becomes validated only balanced, whoever writes it.

CREATE INDEX ecritures_date_compte ON ecritures (date, compte);

CREATE TRIGGER soldes_jour_garde_ajout AFTER INSERT ON soldes_jour
WHEN (
  SELECT TOTAL(e.debit) <> NEW.debit OR TOTAL(e.credit) <> NEW.credit
  FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'
  WHERE e.date = NEW.date AND e.compte = NEW.compte)
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_garde_modification AFTER UPDATE ON soldes_jour
WHEN NEW.date IS NOT OLD.date OR NEW.compte IS NOT OLD.compte OR (
  SELECT TOTAL(e.debit) <> NEW.debit OR TOTAL(e.credit) <> NEW.credit
  FROM ecritures e JOIN pieces p ON p.cle = e.piece AND p.etat = 'validee'
  WHERE e.date = NEW.date AND e.compte = NEW.compte)
BEGIN
  SELECT RAISE(ABORT, 'Soldes journaliers : ils ne changent que par la validation d''une pièce (ils restent la somme des lignes validées).');
END;

CREATE TRIGGER soldes_jour_garde_suppression BEFORE DELETE ON soldes_jour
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
