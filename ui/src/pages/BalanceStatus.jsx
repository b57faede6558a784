import { formatSignedAmount } from '../format/format.js';

/**
 * The "Écart" of a voucher as it is being typed: debit minus credit, green
 * when it is zero and the voucher balances, red otherwise, with a word on
 * what that means for saving. Takes the live `totals` ({ ecart, balanced,
 * invalid }).
 */
export function BalanceStatus({ totals }) {
  const ok = totals.balanced && totals.debit > 0 && totals.invalid === 0;
  let note = 'Pièce équilibrée';
  if (totals.invalid > 0) note = 'Montant illisible : entiers en FCFA seulement';
  else if (!totals.balanced) note = 'Pièce déséquilibrée : enregistrement impossible';
  else if (totals.debit === 0) note = 'Saisissez les montants';
  return (
    <div class={ok ? 'balance-status balanced' : 'balance-status unbalanced'} aria-live="polite">
      <span class="balance-label">Écart :</span>{' '}
      <strong class="balance-ecart">{formatSignedAmount(totals.ecart)}</strong>
      <span class="balance-note">{note}</span>
    </div>
  );
}
