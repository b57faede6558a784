-- The reports: indexes for the balance and the grand livre, the results of
-- closed exercices, and the guard that keeps a closed exercice closed. The
-- same step as SQLite's 0003_rapports, in PostgreSQL's SQL.

-- The balance reads a voucher's lines without touching the table.
CREATE INDEX ecritures_piece_solde ON ecritures (piece, date, compte, debit, credit);
-- The grand livre reads an account's lines in date order.
CREATE INDEX ecritures_compte_date ON ecritures (compte, date);

-- The result of each closed exercice and its à-nouveaux voucher.
CREATE TABLE resultats_exercice (
  annee integer PRIMARY KEY REFERENCES exercices_clos (annee),
  resultat bigint NOT NULL,
  piece_an text
);

-- The exercice of a date text: its first four characters when they are
-- digits, else none. (SQLite's CAST reads any text, giving 0 for "d"; a
-- cast here would fail on such a date, and no closed year can match it.)
CREATE FUNCTION exercice_de(date_texte text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN date_texte ~ '^[0-9]{4}' THEN substr(date_texte, 1, 4)::integer END
$$;

-- A closed exercice is closed for good.
CREATE FUNCTION exercices_clos_garde() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'Un exercice clôturé ne peut pas être rouvert.';
END $$;
CREATE TRIGGER exercices_clos_garde_suppression BEFORE DELETE ON exercices_clos
FOR EACH ROW EXECUTE FUNCTION exercices_clos_garde();
CREATE TRIGGER exercices_clos_garde_modification BEFORE UPDATE ON exercices_clos
FOR EACH ROW EXECUTE FUNCTION exercices_clos_garde();

CREATE FUNCTION exercice_clos_ajout() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM exercices_clos WHERE annee = exercice_de(NEW.date)) THEN
    RAISE EXCEPTION 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER pieces_exercice_clos_ajout BEFORE INSERT ON pieces
FOR EACH ROW EXECUTE FUNCTION exercice_clos_ajout();
CREATE TRIGGER ecritures_exercice_clos_ajout BEFORE INSERT ON ecritures
FOR EACH ROW EXECUTE FUNCTION exercice_clos_ajout();

CREATE FUNCTION pieces_exercice_clos_modification() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM exercices_clos WHERE annee IN (exercice_de(NEW.date), exercice_de(OLD.date))) THEN
    RAISE EXCEPTION 'Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER pieces_exercice_clos_modification BEFORE UPDATE ON pieces
FOR EACH ROW EXECUTE FUNCTION pieces_exercice_clos_modification();
