-- The reports: indexes for the balance and the grand livre, the results of
-- closed exercices, and the guard that keeps a closed exercice closed.

-- The balance reads a voucher's lines without touching the table.
CREATE INDEX ecritures_piece_solde ON ecritures (piece, date, compte, debit, credit);
-- The grand livre reads an account's lines in date order.
CREATE INDEX ecritures_compte_date ON ecritures (compte, date);

-- The result of each closed exercice and its à-nouveaux voucher.
CREATE TABLE resultats_exercice (
  annee INTEGER PRIMARY KEY REFERENCES exercices_clos (annee),
  resultat INTEGER NOT NULL,
  piece_an TEXT
);

-- A closed exercice is closed for good.
CREATE TRIGGER exercices_clos_garde_suppression BEFORE DELETE ON exercices_clos
BEGIN
  SELECT RAISE(ABORT, 'Un exercice clôturé ne peut pas être rouvert.');
END;

CREATE TRIGGER exercices_clos_garde_modification BEFORE UPDATE ON exercices_clos
BEGIN
  SELECT RAISE(ABORT, 'Un exercice clôturé ne peut pas être rouvert.');
END;

CREATE TRIGGER pieces_exercice_clos_ajout BEFORE INSERT ON pieces
WHEN EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(NEW.date, 1, 4) AS INTEGER))
BEGIN
  SELECT RAISE(ABORT, 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.');
END;

CREATE TRIGGER pieces_exercice_clos_modification BEFORE UPDATE ON pieces
WHEN EXISTS (SELECT 1 FROM exercices_clos
             WHERE annee IN (CAST(substr(NEW.date, 1, 4) AS INTEGER), CAST(substr(OLD.date, 1, 4) AS INTEGER)))
BEGIN
  SELECT RAISE(ABORT, 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.');
END;

CREATE TRIGGER ecritures_exercice_clos_ajout BEFORE INSERT ON ecritures
WHEN EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(NEW.date, 1, 4) AS INTEGER))
BEGIN
  SELECT RAISE(ABORT, 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.');
END;
