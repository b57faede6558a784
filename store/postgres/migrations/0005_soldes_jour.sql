-- The validated journal folded by day and account, for the balance and the
-- statements. The same step as SQLite's 0005_soldes_jour, in PostgreSQL's SQL.
--
-- Kept by validation alone: a voucher's lines are added once, when it
-- becomes validated, and never change afterwards (the guards of step 1
-- refuse any change to a validated voucher's lines or header).

CREATE TABLE soldes_jour (
  date text NOT NULL,
  compte text NOT NULL,
  debit double precision NOT NULL,
  credit double precision NOT NULL,
  PRIMARY KEY (date, compte)
);

INSERT INTO soldes_jour (date, compte, debit, credit)
SELECT e.date, e.compte, COALESCE(SUM(e.debit), 0), COALESCE(SUM(e.credit), 0)
FROM pieces p JOIN ecritures e ON e.piece = p.cle
WHERE p.etat = 'validee'
GROUP BY e.date, e.compte;

-- Validation numbers the voucher and moves its lines to the number first,
-- then sets etat: at that moment NEW.cle names the lines.
CREATE FUNCTION soldes_jour_validation() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO soldes_jour AS s (date, compte, debit, credit)
  SELECT date, compte, COALESCE(SUM(debit), 0), COALESCE(SUM(credit), 0)
  FROM ecritures WHERE piece = NEW.cle GROUP BY date, compte
  ON CONFLICT (date, compte) DO UPDATE SET debit = s.debit + excluded.debit, credit = s.credit + excluded.credit;
  RETURN NEW;
END $$;
CREATE TRIGGER soldes_jour_validation AFTER UPDATE OF etat ON pieces
FOR EACH ROW WHEN (OLD.etat = 'brouillard' AND NEW.etat = 'validee')
EXECUTE FUNCTION soldes_jour_validation();
