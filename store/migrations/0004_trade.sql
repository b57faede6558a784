-- Trade: suppliers and clients, detailed purchases, sales, stock movements
-- and stock counts.
--
-- An article's quantity is the sum of its movements: a movement row updates
-- articles.quantite in the trigger below, so no program path can change one
-- without the other. The articles that exist before this step, and those
-- add_article stores later, get an opening movement for their typed
-- quantity at their unit price.

-- A supplier or a client, with its sub-account of 4011 or 4111.
CREATE TABLE tiers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  genre TEXT NOT NULL CHECK (genre IN ('fournisseur', 'client')),
  nom TEXT NOT NULL CHECK (length(trim(nom)) > 0),
  compte TEXT NOT NULL UNIQUE REFERENCES comptes (numero),
  UNIQUE (genre, nom)
);

-- What a detailed purchase adds to its row of achats (whose statut holds
-- its state: 'En attente', 'Reçu', 'Payé' or 'Annulé').
CREATE TABLE achats_details (
  achat INTEGER PRIMARY KEY REFERENCES achats (id),
  tiers INTEGER NOT NULL REFERENCES tiers (id),
  description TEXT NOT NULL,
  taux_tva INTEGER NOT NULL CHECK (taux_tva BETWEEN 0 AND 10000),
  total_ht INTEGER NOT NULL CHECK (total_ht >= 0),
  total_tva INTEGER NOT NULL CHECK (total_tva >= 0),
  total_ttc INTEGER NOT NULL CHECK (total_ttc = total_ht + total_tva),
  piece_reception INTEGER UNIQUE REFERENCES pieces (id)
);

CREATE TABLE achat_lignes (
  achat INTEGER NOT NULL REFERENCES achats (id),
  rang INTEGER NOT NULL,
  article INTEGER NOT NULL REFERENCES articles (id),
  quantite INTEGER NOT NULL CHECK (quantite > 0),
  prix_unitaire INTEGER NOT NULL CHECK (prix_unitaire >= 0),
  PRIMARY KEY (achat, rang)
) WITHOUT ROWID;

-- A sale: a draft until validated, then numbered FV-<year>-<NNNN> without
-- gaps per year.
CREATE TABLE ventes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  numero TEXT UNIQUE,
  date TEXT NOT NULL,
  tiers INTEGER NOT NULL REFERENCES tiers (id),
  taux_tva INTEGER NOT NULL CHECK (taux_tva BETWEEN 0 AND 10000),
  total_ht INTEGER NOT NULL CHECK (total_ht >= 0),
  total_tva INTEGER NOT NULL CHECK (total_tva >= 0),
  total_ttc INTEGER NOT NULL CHECK (total_ttc = total_ht + total_tva),
  etat TEXT NOT NULL DEFAULT 'Brouillon' CHECK (etat IN ('Brouillon', 'Validée', 'Encaissée')),
  piece INTEGER UNIQUE REFERENCES pieces (id),
  CHECK ((etat = 'Brouillon') = (numero IS NULL))
);
CREATE INDEX ventes_date ON ventes (date, id);

CREATE TABLE vente_lignes (
  vente INTEGER NOT NULL REFERENCES ventes (id),
  rang INTEGER NOT NULL,
  article INTEGER NOT NULL REFERENCES articles (id),
  quantite INTEGER NOT NULL CHECK (quantite > 0),
  prix_unitaire INTEGER NOT NULL CHECK (prix_unitaire >= 0),
  PRIMARY KEY (vente, rang)
) WITHOUT ROWID;

CREATE TABLE numerotation_ventes (
  annee INTEGER PRIMARY KEY,
  dernier INTEGER NOT NULL
);

-- Payments of purchases and collections of sales, each with its voucher.
CREATE TABLE reglements (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  achat INTEGER REFERENCES achats (id),
  vente INTEGER REFERENCES ventes (id),
  date TEXT NOT NULL,
  moyen TEXT NOT NULL CHECK (moyen IN ('banque', 'caisse')),
  montant INTEGER NOT NULL CHECK (montant > 0),
  piece INTEGER NOT NULL UNIQUE REFERENCES pieces (id),
  CHECK ((achat IS NULL) <> (vente IS NULL))
);
CREATE INDEX reglements_achat ON reglements (achat) WHERE achat IS NOT NULL;
CREATE INDEX reglements_vente ON reglements (vente) WHERE vente IS NOT NULL;

-- Stock counts: the value of the whole stock at the count and the change
-- posted since the previous one.
CREATE TABLE inventaires (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date TEXT NOT NULL,
  valeur INTEGER NOT NULL CHECK (valeur >= 0),
  variation INTEGER NOT NULL,
  piece INTEGER UNIQUE REFERENCES pieces (id)
);

-- Every change of an article's quantity. `cmup_apres` is the article's
-- weighted average cost after the movement; `origine` names the kind of
-- document ('achat', 'vente', 'inventaire', 'ajustement', 'ouverture') and
-- `document` its reference or number, as the stock page shows it.
CREATE TABLE mouvements (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date TEXT NOT NULL,
  article INTEGER NOT NULL REFERENCES articles (id),
  sens TEXT NOT NULL CHECK (sens IN ('entree', 'sortie')),
  quantite INTEGER NOT NULL CHECK (quantite > 0),
  cout_unitaire INTEGER NOT NULL CHECK (cout_unitaire >= 0),
  cmup_apres INTEGER NOT NULL CHECK (cmup_apres >= 0),
  motif TEXT NOT NULL,
  origine TEXT NOT NULL CHECK (origine IN ('achat', 'vente', 'inventaire', 'ajustement', 'ouverture')),
  origine_id INTEGER,
  document TEXT NOT NULL
);
CREATE INDEX mouvements_article ON mouvements (article, id);
CREATE INDEX mouvements_date ON mouvements (date, id);

CREATE TRIGGER mouvements_quantite AFTER INSERT ON mouvements
BEGIN
  UPDATE articles
  SET quantite = quantite + CASE NEW.sens WHEN 'entree' THEN NEW.quantite ELSE -NEW.quantite END
  WHERE id = NEW.article;
END;

-- A movement is history: it is never changed or removed.
CREATE TRIGGER mouvements_garde_modification BEFORE UPDATE ON mouvements
BEGIN
  SELECT RAISE(ABORT, 'Un mouvement de stock ne peut pas être modifié (enregistrez un ajustement).');
END;
CREATE TRIGGER mouvements_garde_suppression BEFORE DELETE ON mouvements
BEGIN
  SELECT RAISE(ABORT, 'Un mouvement de stock ne peut pas être supprimé (enregistrez un ajustement).');
END;

-- The opening movement of an article's typed quantity, at its unit price
-- rounded to the franc. Its quantity is already in articles.quantite, so the
-- trigger above must not add it again: the opening takes it out first.
CREATE TRIGGER articles_ouverture AFTER INSERT ON articles
WHEN NEW.quantite <> 0
BEGIN
  UPDATE articles SET quantite = 0 WHERE id = NEW.id;
  INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, motif, origine, origine_id, document)
  VALUES (date('now'), NEW.id, CASE WHEN NEW.quantite > 0 THEN 'entree' ELSE 'sortie' END, abs(NEW.quantite),
          max(0, CAST(round(NEW.prix_unitaire) AS INTEGER)), max(0, CAST(round(NEW.prix_unitaire) AS INTEGER)),
          'Stock initial', 'ouverture', NULL, NEW.code);
END;

-- The articles already stored: their opening movements.
CREATE TEMP TABLE ouverture AS SELECT id, quantite FROM articles WHERE quantite <> 0;
UPDATE articles SET quantite = 0 WHERE id IN (SELECT id FROM ouverture);
INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, motif, origine, origine_id, document)
SELECT date('now'), a.id, CASE WHEN o.quantite > 0 THEN 'entree' ELSE 'sortie' END, abs(o.quantite),
       max(0, CAST(round(a.prix_unitaire) AS INTEGER)), max(0, CAST(round(a.prix_unitaire) AS INTEGER)),
       'Stock initial', 'ouverture', NULL, a.code
FROM ouverture o JOIN articles a ON a.id = o.id
ORDER BY a.id;
DROP TABLE ouverture;
