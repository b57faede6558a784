import { formatAmount, formatDate } from '../../format/format.js';

const MEANS = { banque: 'banque', caisse: 'caisse' };

/** The payments or collections of a document with their voucher numbers, and what remains. */
export function SettlementList({ title, settlements, remaining }) {
  return (
    <div class="settlements">
      <p><strong>{title} :</strong> {settlements.length === 0 ? 'aucun' : ''}</p>
      {settlements.length > 0 && (
        <ul>
          {settlements.map((s, index) => (
            <li key={index}>
              {formatDate(s.date)} — {MEANS[s.moyen] ?? s.moyen} — {formatAmount(s.montant)} — pièce <span class="voucher-number">{s.numero}</span>
            </li>
          ))}
        </ul>
      )}
      <p><strong>Reste dû :</strong> {formatAmount(remaining)}</p>
    </div>
  );
}
