import { formatAmount } from '../../format/format.js';

/** "Total HT", "TVA (x %)" and "Total TTC" of a document. */
export function TotalsBox({ totals, rate }) {
  return (
    <dl class="document-totals">
      <dt>Total HT</dt>
      <dd>{formatAmount(totals.ht)}</dd>
      <dt>TVA ({String(rate).replace('.', ',')} %)</dt>
      <dd>{formatAmount(totals.tva)}</dd>
      <dt>Total TTC</dt>
      <dd>{formatAmount(totals.ttc)}</dd>
    </dl>
  );
}
