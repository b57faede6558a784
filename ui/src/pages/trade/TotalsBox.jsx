import { formatAmount } from '../../format/format.js';

// What a total shows while a typed line does not read: never a sum without it.
export const TOTAL_UNAVAILABLE = 'Indisponible : montant illisible';

function shown(amount) {
  return amount === null || amount === undefined ? TOTAL_UNAVAILABLE : formatAmount(amount);
}

/** "Total HT", "TVA (x %)" and "Total TTC" of a document (null totals: unavailable). */
export function TotalsBox({ totals, rate }) {
  return (
    <dl class="document-totals">
      <dt>Total HT</dt>
      <dd>{shown(totals.ht)}</dd>
      <dt>TVA ({String(rate).replace('.', ',')} %)</dt>
      <dd>{shown(totals.tva)}</dd>
      <dt>Total TTC</dt>
      <dd>{shown(totals.ttc)}</dd>
    </dl>
  );
}
