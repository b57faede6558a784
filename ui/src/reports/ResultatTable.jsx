import { FigureCell } from './FigureCell.jsx';

/** The Compte de résultat: every line TA … XI, signed; totals in bold. */
export function ResultatTable({ data }) {
  const previous = data.some((line) => line.montant_precedent !== null && line.montant_precedent !== undefined);
  return (
    <table class="table report-table">
      <thead>
        <tr>
          <th>Réf.</th><th>Libellé</th><th class="report-figure">Exercice</th>
          {previous && <th class="report-figure">Exercice précédent</th>}
        </tr>
      </thead>
      <tbody>
        {data.map((line) => (
          <tr key={line.code} class={line.total ? 'report-total' : ''}>
            <td>{line.code}</td><td>{line.libelle}</td><FigureCell value={line.montant} />
            {previous && <FigureCell value={line.montant_precedent} />}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
