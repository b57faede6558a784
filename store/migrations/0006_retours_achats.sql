-- Returns to the supplier. A received purchase can no longer change: goods
-- sent back are a return, with its stock exits (movements of origin 'achat'
-- and motif 'Retour fournisseur') and its AC voucher, the reverse of the
-- receipt's for the part returned. A purchase returned in full has the
-- statut 'Retourné'.
CREATE TABLE retours_achats (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  achat INTEGER NOT NULL REFERENCES achats_details (achat),
  date TEXT NOT NULL,
  total_ht INTEGER NOT NULL CHECK (total_ht >= 0),
  total_tva INTEGER NOT NULL CHECK (total_tva >= 0),
  total_ttc INTEGER NOT NULL CHECK (total_ttc = total_ht + total_tva),
  -- NULL when the goods returned had no price (nothing was posted).
  piece INTEGER UNIQUE REFERENCES pieces (id)
);
CREATE INDEX retours_achats_achat ON retours_achats (achat, id);

-- How many units of each line of the purchase (its rang) went back.
CREATE TABLE retour_lignes (
  retour INTEGER NOT NULL REFERENCES retours_achats (id),
  rang INTEGER NOT NULL,
  quantite INTEGER NOT NULL CHECK (quantite > 0),
  PRIMARY KEY (retour, rang)
) WITHOUT ROWID;
