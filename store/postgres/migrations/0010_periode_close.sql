-- Closed exercices are closed for everything dated in them or before them.
-- The same step as SQLite's 0010_periode_close, in PostgreSQL's SQL: nothing
-- is dated on or before the end of the latest closed exercice (vouchers and
-- their lines, purchases, sales, payments, returns, stock counts and stock
-- movements alike), and a voucher posted by a trade document cannot be
-- reversed from the journal.

CREATE FUNCTION periode_close_garde() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF exercice_de(NEW.date) <= (SELECT max(annee) FROM exercices_clos) THEN
    RAISE EXCEPTION 'Date antérieure à la fin du dernier exercice clôturé : rien ne peut plus y être daté.';
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER pieces_periode_close_ajout BEFORE INSERT ON pieces
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER pieces_periode_close_date BEFORE UPDATE OF date ON pieces
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER ecritures_periode_close BEFORE INSERT ON ecritures
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER ecritures_periode_close_date BEFORE UPDATE OF date ON ecritures
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER achats_periode_close BEFORE INSERT ON achats
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER achats_periode_close_date BEFORE UPDATE OF date ON achats
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER ventes_periode_close BEFORE INSERT ON ventes
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER ventes_periode_close_date BEFORE UPDATE OF date ON ventes
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER reglements_periode_close BEFORE INSERT ON reglements
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER inventaires_periode_close BEFORE INSERT ON inventaires
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER mouvements_periode_close BEFORE INSERT ON mouvements
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();
CREATE TRIGGER retours_achats_periode_close BEFORE INSERT ON retours_achats
FOR EACH ROW EXECUTE FUNCTION periode_close_garde();

-- Every voucher a trade document posted, with the kind of document and its
-- reference (a purchase's reference, a sale's number, a count's date).
CREATE VIEW documents_pieces (piece, nature, document) AS
  SELECT d.piece_reception, 'reception_achat'::text, a.reference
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

CREATE FUNCTION pieces_contrepassation_document() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.contrepasse IS NOT NULL AND EXISTS (SELECT 1 FROM documents_pieces WHERE piece = NEW.contrepasse) THEN
    RAISE EXCEPTION 'Cette pièce a été passée par un document (achat, vente, règlement, retour ou inventaire) : corrigez-la depuis ce document, pas par une contre-passation.';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER pieces_contrepassation_document BEFORE UPDATE OF contrepasse ON pieces
FOR EACH ROW EXECUTE FUNCTION pieces_contrepassation_document();
