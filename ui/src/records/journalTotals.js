// Totals of the general journal.

/**
 * Takes the list of `Ecriture` rows; returns the sums of debits and of
 * credits over every row (0 for an empty journal). Negative amounts count,
 * even though their cells show "-".
 */
export function journalTotals(ecritures) {
  return {
    debit: ecritures.reduce((sum, row) => sum + row.debit, 0),
    credit: ecritures.reduce((sum, row) => sum + row.credit, 0),
  };
}

/** True when an amount cell shows the amount; zero and negative amounts show "-". */
export function showsAmount(amount) {
  return amount > 0;
}
