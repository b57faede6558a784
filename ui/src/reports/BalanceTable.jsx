import { FigureCell } from './FigureCell.jsx';

/** The balance générale: movements and balances per account, totals, and a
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
      <table class="table report-table">
        <thead>
          <tr>
            <th>Compte</th><th>Intitulé</th><th class="report-figure">Débit</th><th class="report-figure">Crédit</th>
            <th class="report-figure">Solde débiteur</th><th class="report-figure">Solde créditeur</th>
          </tr>
        </thead>
        <tbody>
          {data.comptes.length === 0 && (
            <tr class="table-empty"><td colSpan={6}>Aucun mouvement sur la période.</td></tr>
          )}
          {data.comptes.map((row) => (
            <tr key={row.compte}>
              <td>{row.compte}</td><td>{row.intitule}</td>
              <FigureCell value={row.debit} /><FigureCell value={row.credit} />
              <FigureCell value={row.solde_debiteur || null} /><FigureCell value={row.solde_crediteur || null} />
            </tr>
          ))}
          <tr class="report-total">
            <td colSpan={2}>Totaux</td>
            <FigureCell value={t.debit} /><FigureCell value={t.credit} />
            <FigureCell value={t.solde_debiteur} /><FigureCell value={t.solde_crediteur} />
          </tr>
        </tbody>
      </table>
    </div>
  );
}
