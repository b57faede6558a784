import { formatAmount } from '../../format/format.js';

/** The stored lines of a purchase or a sale: article, quantity, unit price, amount. */
export function DocumentLinesTable({ lines }) {
  return (
    <table class="lines-table">
      <thead>
        <tr>
          <th>Article</th>
          <th>Quantité</th>
          <th>Prix unitaire HT</th>
          <th>Montant HT</th>
        </tr>
      </thead>
      <tbody>
        {lines.map((line, index) => (
          <tr key={index}>
            <td>{line.code} {line.nom}</td>
            <td>{String(line.quantite)}</td>
            <td class="amount">{formatAmount(line.prix_unitaire)}</td>
            <td class="amount">{formatAmount(line.montant)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
