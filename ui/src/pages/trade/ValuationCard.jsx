import { formatAmount } from '../../format/format.js';

/**
 * Each article's quantity, CMUP and value (quantité × CMUP), their total,
 * and the buttons "Mouvements" and "Ajuster". `valuation` comes from
 * useCommandData('get_stock_valorise').
 */
export function ValuationCard({ valuation, onMovements, onAdjust }) {
  const rows = valuation.data;
  const total = rows.reduce((sum, row) => sum + row.valeur, 0);
  return (
    <div class="card">
      <h3>Valorisation au coût moyen pondéré (CMUP)</h3>
      {valuation.status === 'error' ? <p class="list-error" role="alert">Impossible de charger la valorisation : {valuation.error}</p> : (
        <table class="table valuation-table">
          <thead>
            <tr>
              <th>Code</th>
              <th>Nom</th>
              <th>Quantité</th>
              <th>CMUP</th>
              <th>Valeur</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.article}>
                <td>{row.code}</td>
                <td>{row.nom}</td>
                <td>{String(row.quantite)}</td>
                <td>{formatAmount(row.cmup)}</td>
                <td>{formatAmount(row.valeur)}</td>
                <td class="row-actions">
                  <button class="btn btn-small" onClick={() => onMovements(row)}>Mouvements</button>
                  <button class="btn btn-small" onClick={() => onAdjust(row)}>Ajuster</button>
                </td>
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr>
              <td colSpan={4}>Valeur du stock au CMUP</td>
              <td>{formatAmount(total)}</td>
              <td />
            </tr>
          </tfoot>
        </table>
      )}
    </div>
  );
}
