-- Closed exercices are closed for everything dated in them or before them.
--
-- Step 0003 refuses a voucher dated in a closed year, but a voucher dated in
-- an open year before a closed one changed that closed year's Bilan (its
-- balances carry over) and could never be closed itself. From here on,
-- nothing is dated on or before the end of the latest closed exercice:
-- vouchers and their lines, purchases, sales, payments, returns, stock
-- counts and stock movements alike. The program refuses first, with a
-- sentence naming the date; these triggers are the rule for any other
-- writer of the file. A voucher dated in a closed year itself keeps the
-- sentence of step 0003, whose triggers still refuse it; a text that is no
-- date (the record commands store what they are given) names no year.
--
-- The vouchers posted by a purchase, a sale, a payment, a return or a stock
-- count belong to that document: reversing one from the journal would leave
-- the document as it was while the ledger undid it. documents_pieces names,
-- for every such voucher, its document, and a reversal of one is refused.

CREATE TRIGGER pieces_periode_close_ajout BEFORE INSERT ON pieces
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
  AND NOT EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(NEW.date, 1, 4) AS INTEGER))
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER pieces_periode_close_date BEFORE UPDATE OF date ON pieces
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
  AND NOT EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(NEW.date, 1, 4) AS INTEGER))
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER ecritures_periode_close BEFORE INSERT ON ecritures
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
  AND NOT EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(NEW.date, 1, 4) AS INTEGER))
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER ecritures_periode_close_date BEFORE UPDATE OF date ON ecritures
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER achats_periode_close BEFORE INSERT ON achats
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER achats_periode_close_date BEFORE UPDATE OF date ON achats
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER ventes_periode_close BEFORE INSERT ON ventes
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER ventes_periode_close_date BEFORE UPDATE OF date ON ventes
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER reglements_periode_close BEFORE INSERT ON reglements
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER inventaires_periode_close BEFORE INSERT ON inventaires
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER mouvements_periode_close BEFORE INSERT ON mouvements
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

CREATE TRIGGER retours_achats_periode_close BEFORE INSERT ON retours_achats
WHEN NEW.date GLOB '[0-9][0-9][0-9][0-9]*'
  AND CAST(substr(NEW.date, 1, 4) AS INTEGER) <= (SELECT max(annee) FROM exercices_clos)
BEGIN
  SELECT RAISE(ABORT, 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.');
END;

-- Every voucher a trade document posted, with the kind of document and its
-- reference (a purchase's reference, a sale's number, a count's date).
CREATE VIEW documents_pieces (piece, nature, document) AS
  SELECT d.piece_reception, 'reception_achat', a.reference
  FROM achats_details d JOIN achats a ON a.id = d.achat WHERE d.piece_reception IS NOT NULL
  UNION ALL
  SELECT r.piece, 'paiement_achat', a.reference FROM reglements r JOIN achats a ON a.id = r.achat
  UNION ALL
  SELECT r.piece, 'encaissement_vente', v.numero FROM reglements r JOIN ventes v ON v.id = r.vente
  UNION ALL
  SELECT v.piece, 'vente', v.numero FROM ventes v WHERE v.piece IS NOT NULL
  UNION ALL
  SELECT r.piece, 'retour_achat', a.reference
  FROM retours_achats r JOIN achats a ON a.id = r.achat WHERE r.piece IS NOT NULL
  UNION ALL
  SELECT i.piece, 'inventaire', i.date FROM inventaires i WHERE i.piece IS NOT NULL;

-- A reversal links itself to the voucher it reverses once both exist.
CREATE TRIGGER pieces_contrepassation_document BEFORE UPDATE OF contrepasse ON pieces
WHEN NEW.contrepasse IS NOT NULL AND EXISTS (SELECT 1 FROM documents_pieces WHERE piece = NEW.contrepasse)
BEGIN
  SELECT RAISE(ABORT, 'Cette pièce a été passée par un document (achat, vente, règlement, retour ou inventaire) : corrigez-la depuis ce document, pas par une contre-passation.');
END;
