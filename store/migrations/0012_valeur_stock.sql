-- The stock's value in francs, and the user's own article categories.
--
-- Each movement keeps what it brought into or took out of the article's
-- value (mouvements.valeur, in francs, positive for an entry); an article's
-- value is their sum, and the unit cost is derived from value / quantity.
-- Only a movement's own value is rounded, once, when it is recorded, so the
-- value held, the count's voucher and the 31x account agree to the franc.
-- `cmup_apres` is still written (the unit cost after the movement, rounded)
-- for the pages and exports that show it, but no value is computed from it.

ALTER TABLE mouvements ADD COLUMN valeur INTEGER NOT NULL DEFAULT 0;
-- The sum per article and up to a date is read from the index alone.
CREATE INDEX mouvements_valeur ON mouvements (article, date, valeur);

-- The movements already stored: each one's value is the change of the
-- article's value as it was then reckoned (the quantity held, at least 0,
-- times the rounded unit cost), so their sum is the value the last stock
-- count posted. History is written once here and the guard put back.
DROP TRIGGER mouvements_garde_modification;
WITH suite AS (
  SELECT id, article,
         max(sum(CASE sens WHEN 'entree' THEN quantite ELSE -quantite END)
               OVER (PARTITION BY article ORDER BY id), 0) * cmup_apres AS valeur_apres
  FROM mouvements
), variation AS (
  SELECT id, valeur_apres - coalesce(lag(valeur_apres) OVER (PARTITION BY article ORDER BY id), 0) AS valeur
  FROM suite
)
UPDATE mouvements SET valeur = (SELECT v.valeur FROM variation v WHERE v.id = mouvements.id);
CREATE TRIGGER mouvements_garde_modification BEFORE UPDATE ON mouvements
BEGIN
  SELECT RAISE(ABORT, 'Un mouvement de stock ne peut pas être modifié (enregistrez un ajustement).');
END;

-- The opening movement of an article's typed quantity, at its unit price
-- rounded to the franc, now with its value (none for a negative quantity,
-- which holds nothing; a product beyond 64 bits is held at the largest
-- integer, which every read refuses as beyond 2^53).
DROP TRIGGER articles_ouverture;
CREATE TRIGGER articles_ouverture AFTER INSERT ON articles
WHEN NEW.quantite <> 0
BEGIN
  UPDATE articles SET quantite = 0 WHERE id = NEW.id;
  INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, motif, origine, origine_id,
                          document, valeur)
  VALUES (date('now'), NEW.id, CASE WHEN NEW.quantite > 0 THEN 'entree' ELSE 'sortie' END, abs(NEW.quantite),
          max(0, CAST(round(NEW.prix_unitaire) AS INTEGER)), max(0, CAST(round(NEW.prix_unitaire) AS INTEGER)),
          'Stock initial', 'ouverture', NULL, NEW.code,
          CASE WHEN NEW.quantite > 0
               THEN min(NEW.quantite * max(0, CAST(round(NEW.prix_unitaire) AS INTEGER)), 9223372036854775807)
               ELSE 0 END);
END;

-- The article categories the user chooses from: the three the program
-- offered, then every other one already written on an article.
CREATE TABLE categories_articles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nom TEXT NOT NULL UNIQUE CHECK (length(trim(nom)) > 0 AND nom = trim(nom))
);
INSERT INTO categories_articles (nom) VALUES ('Fournitures'), ('Papeterie'), ('Accessoires');
INSERT INTO categories_articles (nom)
SELECT DISTINCT trim(categorie) FROM articles
WHERE length(trim(categorie)) > 0 AND trim(categorie) NOT IN (SELECT nom FROM categories_articles)
ORDER BY 1;
