import { formatSignedAmount } from '../format/format.js';
import { balanceState } from '../ledger/balance.js';

/**
 * The "Écart" of a voucher as it is being typed: debit minus credit, green
 * when the voucher balances, red when it does not, grey while no amount is
 * typed, with a word on what that means for saving; no figure while an
 * amount does not read (it would leave that amount out). Takes the live `totals` ({ ecart, balanced,
 * invalid }).
 */
export function BalanceStatus({ totals }) {
  const { state, note } = balanceState(totals);
  return (
    <div class={`balance-status ${state}`} aria-live="polite">
      <span class="balance-label">Écart :</span>{' '}
      <strong class="balance-ecart">{totals.invalid ? '—' : formatSignedAmount(totals.ecart)}</strong>
      <span class="balance-note">{note}</span>
    </div>
  );
}
