import { FigureCell } from './FigureCell.jsx';

const hasPrevious = (lines, key) => lines.some((line) => line[key] !== null && line[key] !== undefined);

/** The Bilan: the actif (brut, amortissements, net) then the passif; totals in bold. */
export function BilanTables({ data }) {
  const previousActif = hasPrevious(data.actif, 'net_precedent');
  const previousPassif = hasPrevious(data.passif, 'montant_precedent');
  return (
    <div>
      <h4 class="report-section">Actif</h4>
      <table class="table report-table">
        <thead>
          <tr>
            <th>Réf.</th><th>Actif</th><th class="report-figure">Brut</th>
            <th class="report-figure">Amort. et dépréc.</th><th class="report-figure">Net</th>
            {previousActif && <th class="report-figure">Net N-1</th>}
          </tr>
        </thead>
        <tbody>
          {data.actif.map((line) => (
            <tr key={line.code} class={line.total ? 'report-total' : ''}>
              <td>{line.code}</td><td>{line.libelle}</td>
              <FigureCell value={line.brut} /><FigureCell value={line.amortissements} /><FigureCell value={line.net} />
              {previousActif && <FigureCell value={line.net_precedent} />}
            </tr>
          ))}
        </tbody>
      </table>
      <h4 class="report-section">Passif</h4>
      <table class="table report-table">
        <thead>
          <tr>
            <th>Réf.</th><th>Passif</th><th class="report-figure">Net</th>
            {previousPassif && <th class="report-figure">Net N-1</th>}
          </tr>
        </thead>
        <tbody>
          {data.passif.map((line) => (
            <tr key={line.code} class={line.total ? 'report-total' : ''}>
              <td>{line.code}</td><td>{line.libelle}</td><FigureCell value={line.montant} />
              {previousPassif && <FigureCell value={line.montant_precedent} />}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
