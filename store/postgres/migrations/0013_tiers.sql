-- Suppliers and clients are records the user keeps, and the books carry the
-- identity of the company that keeps them (see store/migrations/0013).

ALTER TABLE tiers ADD COLUMN ninea text NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN rccm text NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN adresse text NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN telephone text NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN email text NOT NULL DEFAULT '';
ALTER TABLE tiers ADD COLUMN conditions_paiement text NOT NULL DEFAULT '';

CREATE TABLE entreprise (
  id bigint PRIMARY KEY CHECK (id = 1),
  raison_sociale text NOT NULL CHECK (length(trim(raison_sociale)) > 0),
  forme_juridique text NOT NULL DEFAULT '',
  ninea text NOT NULL DEFAULT '',
  rccm text NOT NULL DEFAULT '',
  adresse text NOT NULL DEFAULT '',
  telephone text NOT NULL DEFAULT '',
  regime_tva text NOT NULL DEFAULT '',
  premier_exercice bigint CHECK (premier_exercice BETWEEN 1900 AND 2999),
  logo_type text CHECK (logo_type IN ('image/png', 'image/jpeg')),
  logo text,
  CHECK ((logo IS NULL) = (logo_type IS NULL))
);

-- The parties' lists ask, for each party, whether a document names it.
CREATE INDEX achats_details_tiers ON achats_details (tiers);
CREATE INDEX ventes_tiers ON ventes (tiers);
CREATE INDEX achats_fournisseur ON achats (fournisseur);

-- The new table notifies the workstations and is open to them like the others.
SELECT tamarel_notifier_partout();
SELECT tamarel_droits_postes();
