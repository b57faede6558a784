import { formatSignedAmount } from '../format/format.js';

/**
 * The balance cell of a draft: "Équilibrée", or the écart and why the
 * voucher cannot be validated yet. Takes the voucher and its `readiness`.
 */
export function DraftBalance({ piece, readiness }) {
  if (readiness.ok) return <td><span class="badge badge-ok">Équilibrée</span></td>;
  const ecart = (piece.total_debit ?? 0) - (piece.total_credit ?? 0);
  return (
    <td>
      <span class="badge badge-off" title={readiness.reason}>
        {ecart === 0 ? 'Incomplète' : `Écart ${formatSignedAmount(ecart)}`}
      </span>
    </td>
  );
}
