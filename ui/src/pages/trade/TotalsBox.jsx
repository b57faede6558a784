import { formatTotal } from '../../format/format.js';

/** "Total HT", "TVA (x %)" and "Total TTC" of a document (null totals: unavailable). */
export function TotalsBox({ totals, rate }) {
  return (
    <dl class="document-totals">
      <dt>Total HT</dt>
      <dd>{formatTotal(totals.ht)}</dd>
      <dt>TVA ({String(rate).replace('.', ',')} %)</dt>
      <dd>{formatTotal(totals.tva)}</dd>
      <dt>Total TTC</dt>
      <dd>{formatTotal(totals.ttc)}</dd>
    </dl>
  );
}
