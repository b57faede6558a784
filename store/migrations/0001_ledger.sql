-- The books: journals, chart of accounts, closed fiscal years, voucher
-- headers, the numbering counters, the journal's indexes and the guards that
-- keep a validated voucher final.
--
-- A voucher's lines are rows of ecritures whose `piece` is the voucher's key
-- (pieces.cle): "BR-<id>" for a draft made by add_piece, the typed piece text
-- for a draft grown line by line with add_ecriture, the final number once
-- validated.

CREATE TABLE journaux (
  code TEXT PRIMARY KEY,
  intitule TEXT NOT NULL
) WITHOUT ROWID;

INSERT INTO journaux (code, intitule) VALUES
  ('AC', 'Achats'),
  ('VT', 'Ventes'),
  ('BQ', 'Banque'),
  ('CA', 'Caisse'),
  ('OD', 'Opérations diverses'),
  ('AN', 'À-nouveaux');

CREATE TABLE comptes (
  numero TEXT PRIMARY KEY
    CHECK (length(numero) BETWEEN 1 AND 12 AND numero NOT GLOB '*[^0-9]*' AND numero NOT GLOB '0*'),
  intitule TEXT NOT NULL CHECK (length(trim(intitule)) > 0),
  classe INTEGER NOT NULL CHECK (classe = CAST(substr(numero, 1, 1) AS INTEGER))
) WITHOUT ROWID;

-- A fiscal year is a calendar year; a row here closes it.
CREATE TABLE exercices_clos (
  annee INTEGER PRIMARY KEY,
  clos_le TEXT NOT NULL
);

CREATE TABLE pieces (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cle TEXT NOT NULL UNIQUE,
  numero TEXT UNIQUE,
  date TEXT NOT NULL,
  journal TEXT NOT NULL REFERENCES journaux (code),
  libelle TEXT NOT NULL,
  reference TEXT NOT NULL,
  etat TEXT NOT NULL DEFAULT 'brouillard' CHECK (etat IN ('brouillard', 'validee')),
  valide_le TEXT,
  rang INTEGER UNIQUE,
  hash TEXT,
  contrepasse INTEGER UNIQUE REFERENCES pieces (id),
  CHECK ((etat = 'validee') = (numero IS NOT NULL AND valide_le IS NOT NULL AND rang IS NOT NULL AND hash IS NOT NULL)),
  CHECK (numero IS NULL OR cle = numero)
);
CREATE INDEX pieces_date ON pieces (date, id);
CREATE INDEX pieces_journal_date ON pieces (journal, date, id);
CREATE INDEX pieces_etat_date ON pieces (etat, date, id);

-- The last number given per journal and year.
CREATE TABLE numerotation (
  journal TEXT NOT NULL,
  annee INTEGER NOT NULL,
  dernier INTEGER NOT NULL,
  PRIMARY KEY (journal, annee)
) WITHOUT ROWID;

CREATE INDEX ecritures_piece ON ecritures (piece);
CREATE INDEX ecritures_date ON ecritures (date);
CREATE INDEX ecritures_compte ON ecritures (compte);

-- Lines written before the books existed become drafts, one per piece text,
-- dated and labelled by their first line.
INSERT INTO pieces (cle, date, journal, libelle, reference)
SELECT e.piece, e.date, 'OD', e.libelle, e.piece
FROM ecritures e
WHERE e.id = (SELECT min(f.id) FROM ecritures f WHERE f.piece = e.piece);

-- A line saved on its own joins the draft of its piece text, which its first
-- line creates.
CREATE TRIGGER ecritures_brouillard AFTER INSERT ON ecritures
WHEN NOT EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.piece)
BEGIN
  INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (NEW.piece, NEW.date, 'OD', NEW.libelle, NEW.piece);
END;

-- The numbers of validated vouchers are given by validation only.
CREATE TRIGGER ecritures_numero_reserve BEFORE INSERT ON ecritures
WHEN NEW.piece GLOB '[A-Z][A-Z]-[0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9]*'
  AND NOT EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.piece)
BEGIN
  SELECT RAISE(ABORT, 'Ce numéro de pièce est réservé aux pièces validées : choisissez une autre pièce.');
END;

-- The guards: a validated voucher is final.
CREATE TRIGGER ecritures_garde_ajout BEFORE INSERT ON ecritures
WHEN EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.piece AND etat = 'validee')
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER ecritures_garde_modification BEFORE UPDATE ON ecritures
WHEN EXISTS (SELECT 1 FROM pieces WHERE cle IN (OLD.piece, NEW.piece) AND etat = 'validee')
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER ecritures_garde_suppression BEFORE DELETE ON ecritures
WHEN EXISTS (SELECT 1 FROM pieces WHERE cle = OLD.piece AND etat = 'validee')
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : ses lignes ne peuvent pas être supprimées (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER pieces_garde_creation BEFORE INSERT ON pieces
WHEN NEW.etat <> 'brouillard'
BEGIN
  SELECT RAISE(ABORT, 'Une pièce naît en brouillard : seule la validation la rend définitive.');
END;

CREATE TRIGGER pieces_garde_modification BEFORE UPDATE ON pieces
WHEN OLD.etat = 'validee'
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : son en-tête ne peut plus être modifié (corrigez-la par une contre-passation).');
END;

CREATE TRIGGER pieces_garde_suppression BEFORE DELETE ON pieces
WHEN OLD.etat = 'validee'
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : elle ne peut pas être supprimée (corrigez-la par une contre-passation).');
END;
