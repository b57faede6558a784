-- The same step as SQLite's 0007_gardes_sans_liste, which rewrites two
-- guards without an IN list (a cost SQLite has and PostgreSQL has not). The
-- functions are written the same way here so both engines keep one reading
-- of the guards; what they refuse, and their messages, do not change.

CREATE OR REPLACE FUNCTION ecritures_garde_modification() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM pieces WHERE cle = OLD.piece AND etat = 'validee')
     OR EXISTS (SELECT 1 FROM pieces WHERE cle = NEW.piece AND etat = 'validee') THEN
    RAISE EXCEPTION 'Pièce validée : ses lignes ne peuvent plus être modifiées (corrigez-la par une contre-passation).';
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION pieces_exercice_clos_modification() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM exercices_clos WHERE annee = exercice_de(NEW.date))
     OR EXISTS (SELECT 1 FROM exercices_clos WHERE annee = exercice_de(OLD.date)) THEN
    RAISE EXCEPTION 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.';
  END IF;
  RETURN NEW;
END $$;
