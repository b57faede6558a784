-- The validated journal folded by day and account, for the balance and the
-- statements: they add a few rows per account and day instead of every
-- line, so a report on a journal of a million lines takes about the time it
-- takes on a hundred.
--
-- Kept by validation alone: a voucher's lines are added once, when it
-- becomes validated, and never change afterwards (the guards of step 1
-- refuse any change to a validated voucher's lines or header).

CREATE TABLE soldes_jour (
  date TEXT NOT NULL,
  compte TEXT NOT NULL,
  debit REAL NOT NULL,
  credit REAL NOT NULL,
  PRIMARY KEY (date, compte)
) WITHOUT ROWID;

INSERT INTO soldes_jour (date, compte, debit, credit)
SELECT e.date, e.compte, TOTAL(e.debit), TOTAL(e.credit)
FROM pieces p JOIN ecritures e ON e.piece = p.cle
WHERE p.etat = 'validee'
GROUP BY e.date, e.compte;

-- Validation numbers the voucher and moves its lines to the number first,
-- then sets etat: at that moment NEW.cle names the lines.
CREATE TRIGGER soldes_jour_validation AFTER UPDATE OF etat ON pieces
WHEN OLD.etat = 'brouillard' AND NEW.etat = 'validee'
BEGIN
  INSERT INTO soldes_jour (date, compte, debit, credit)
  SELECT date, compte, TOTAL(debit), TOTAL(credit) FROM ecritures WHERE piece = NEW.cle GROUP BY date, compte
  ON CONFLICT (date, compte) DO UPDATE SET debit = debit + excluded.debit, credit = credit + excluded.credit;
END;
