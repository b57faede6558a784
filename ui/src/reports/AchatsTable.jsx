import { formatDate } from '../format/format.js';
import { FigureCell } from './FigureCell.jsx';

/** The purchases of the period, oldest first, and their total. */
export function AchatsTable({ data }) {
  return (
    <table class="table report-table">
      <thead>
        <tr>
          <th>Date</th><th>Référence</th><th>Fournisseur</th><th>Statut</th><th class="report-figure">Montant</th>
        </tr>
      </thead>
      <tbody>
        {data.achats.length === 0 && <tr class="table-empty"><td colSpan={5}>Aucun achat sur la période.</td></tr>}
        {/* A purchase and its returns share a reference: rows are keyed by place. */}
        {data.achats.map((row, i) => (
          <tr key={i}>
            <td>{formatDate(row.date)}</td><td>{row.reference}</td><td>{row.fournisseur}</td><td>{row.statut}</td>
            <FigureCell value={row.montant} />
          </tr>
        ))}
        <tr class="report-total"><td colSpan={4}>Total</td><FigureCell value={data.total} /></tr>
      </tbody>
    </table>
  );
}
