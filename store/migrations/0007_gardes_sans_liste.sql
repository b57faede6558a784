-- The same two guards, written without an IN list: SQLite builds a
-- temporary b-tree for such a list on every row the trigger sees, which made
-- moving a voucher's lines to its number at validation cost more than the
-- writes themselves. What they refuse, and their messages, do not change.

DROP TRIGGER ecritures_garde_modification;
CREATE TRIGGER ecritures_garde_modification BEFORE UPDATE ON ecritures
WHEN EXISTS (SELECT 1 FROM pieces WHERE cle = OLD.piece AND etat = 'validee')
  OR EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.piece AND etat = 'validee')
BEGIN
  SELECT RAISE(ABORT, 'Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation).');
END;

DROP TRIGGER pieces_exercice_clos_modification;
CREATE TRIGGER pieces_exercice_clos_modification BEFORE UPDATE ON pieces
WHEN EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(NEW.date, 1, 4) AS INTEGER))
  OR EXISTS (SELECT 1 FROM exercices_clos WHERE annee = CAST(substr(OLD.date, 1, 4) AS INTEGER))
BEGIN
  SELECT RAISE(ABORT, 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.');
END;
