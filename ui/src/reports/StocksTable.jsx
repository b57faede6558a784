import { FigureCell } from './FigureCell.jsx';

/** The stock valued at cost: quantity, CMUP and value per article, and the total. */
export function StocksTable({ data }) {
  return (
    <table class="table report-table">
      <thead>
        <tr>
          <th>Code</th><th>Article</th><th>Catégorie</th><th class="report-figure">Quantité</th>
          <th class="report-figure">CMUP</th><th class="report-figure">Valeur</th>
        </tr>
      </thead>
      <tbody>
        {data.articles.length === 0 && <tr class="table-empty"><td colSpan={6}>Aucun article en stock.</td></tr>}
        {data.articles.map((row) => (
          <tr key={row.code}>
            <td>{row.code}</td><td>{row.nom}</td><td>{row.categorie}</td>
            <FigureCell value={row.quantite} /><FigureCell value={row.cmup} /><FigureCell value={row.valeur} />
          </tr>
        ))}
        <tr class="report-total">
          <td colSpan={3}>Total</td><FigureCell value={data.total_quantite} /><td />
          <FigureCell value={data.total_valeur} />
        </tr>
      </tbody>
    </table>
  );
}
