-- Suppliers and clients are records the user keeps (identity, address,
-- payment terms) beside their sub-account, and the books carry the identity
-- of the company that keeps them, printed on invoices, reports and exports.
--
-- The columns are added to the existing table of parties, so that every
-- purchase and sale already stored keeps pointing at its supplier or client;
-- the text fields start empty rather than null, so a party created before
-- this step reads like one whose details were left blank.

ALTER TABLE tiers ADD COLUMN ninea TEXT NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN rccm TEXT NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN adresse TEXT NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN telephone TEXT NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN email TEXT NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN conditions_paiement TEXT NOT NULL DEFAULT '';

-- One row at most: the company these books belong to. The logo is the image
-- file's bytes in base64 with its type, checked by the program before it is
-- stored (PNG or JPEG, at most 256 Kio).
CREATE TABLE entreprise (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  raison_sociale TEXT NOT NULL CHECK (length(trim(raison_sociale)) > 0),
  forme_juridique TEXT NOT NULL DEFAULT '',
  ninea TEXT NOT NULL DEFAULT '',
  rccm TEXT NOT NULL DEFAULT '',
  adresse TEXT NOT NULL DEFAULT '',
  telephone TEXT NOT NULL DEFAULT '',
  regime_tva TEXT NOT NULL DEFAULT '',
  premier_exercice INTEGER CHECK (premier_exercice BETWEEN 1900 AND 2999),
  logo_type TEXT CHECK (logo_type IN ('image/png', 'image/jpeg')),
  logo TEXT,
  CHECK ((logo IS NULL) = (logo_type IS NULL))
);

-- The parties' lists ask, for each party, whether a document names it.
CREATE INDEX achats_details_tiers ON achats_details (tiers);
CREATE INDEX ventes_tiers ON ventes (tiers);
CREATE INDEX achats_fournisseur ON achats (fournisseur);
