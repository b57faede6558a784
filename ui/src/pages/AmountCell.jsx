import { formatAmount } from '../format/format.js';
import { showsAmount } from '../records/journalTotals.js';

/** A debit or credit cell: the amount when it is above 0, "-" otherwise. */
export function AmountCell({ amount }) {
  return <td>{showsAmount(amount) ? formatAmount(amount) : '-'}</td>;
}
