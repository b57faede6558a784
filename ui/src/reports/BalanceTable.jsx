import { FigureCell } from './FigureCell.jsx';

/** The balance générale in six columns: each account's opening balance,
 *  the period's movements and its closing balance, the totals, and a
 *  warning when the journal read does not balance. */
export function BalanceTable({ data }) {
  const t = data.totaux;
  return (
    <div>
      {!data.equilibree && (
        <p class="report-warning" role="alert">
          Attention : la balance n'est pas équilibrée (des pièces ne s'équilibrent pas).
        </p>
      )}
      <table class="table report-table balance-table">
        <thead>
          <tr>
            <th rowSpan={2}>Compte</th><th rowSpan={2}>Intitulé</th>
            <th class="report-figure" colSpan={2}>Solde d'ouverture</th>
            <th class="report-figure" colSpan={2}>Mouvements de la période</th>
            <th class="report-figure" colSpan={2}>Solde de clôture</th>
          </tr>
          <tr>
            <th class="report-figure">Débit</th><th class="report-figure">Crédit</th>
            <th class="report-figure">Débit</th><th class="report-figure">Crédit</th>
            <th class="report-figure">Débit</th><th class="report-figure">Crédit</th>
          </tr>
        </thead>
        <tbody>
          {data.comptes.length === 0 && (
            <tr class="table-empty"><td colSpan={8}>Aucun mouvement sur la période.</td></tr>
          )}
          {data.comptes.map((row) => (
            <tr key={row.compte}>
              <td>{row.compte}</td><td>{row.intitule}</td>
              <FigureCell value={row.ouverture_debiteur || null} /><FigureCell value={row.ouverture_crediteur || null} />
              <FigureCell value={row.debit} /><FigureCell value={row.credit} />
              <FigureCell value={row.cloture_debiteur || null} /><FigureCell value={row.cloture_crediteur || null} />
            </tr>
          ))}
          <tr class="report-total">
            <td colSpan={2}>Totaux</td>
            <FigureCell value={t.ouverture_debiteur} /><FigureCell value={t.ouverture_crediteur} />
            <FigureCell value={t.debit} /><FigureCell value={t.credit} />
            <FigureCell value={t.cloture_debiteur} /><FigureCell value={t.cloture_crediteur} />
          </tr>
        </tbody>
      </table>
    </div>
  );
}
