import { formatDate } from '../format/format.js';
import { FigureCell } from './FigureCell.jsx';

/** The grand livre: per account its opening balance, its lines with the
 *  running balance, and its closing balance. `onMore` loads the next page. */
export function GrandLivreTables({ data, onMore, loadingMore }) {
  return (
    <div>
      {data.comptes.length === 0 && <p class="table-empty-text">Aucun mouvement sur la période.</p>}
      {data.comptes.map((account) => (
        <div key={account.compte} class="ledger-account">
          <h4 class="report-section">{account.compte} — {account.intitule}</h4>
          <table class="table report-table">
            <thead>
              <tr>
                <th>Date</th><th>Pièce</th><th>Libellé</th><th class="report-figure">Débit</th>
                <th class="report-figure">Crédit</th><th class="report-figure">Solde</th>
              </tr>
            </thead>
            <tbody>
              <tr class="report-opening">
                <td colSpan={5}>Solde d'ouverture</td><FigureCell value={account.solde_ouverture} />
              </tr>
              {account.lignes.map((line, index) => (
                <tr key={index}>
                  <td>{formatDate(line.date)}</td><td>{line.piece}</td><td>{line.libelle}</td>
                  <FigureCell value={line.debit || null} /><FigureCell value={line.credit || null} />
                  <FigureCell value={line.solde} />
                </tr>
              ))}
              {account.solde_cloture !== null && account.solde_cloture !== undefined && (
                <tr class="report-total">
                  <td colSpan={5}>Solde de clôture</td><FigureCell value={account.solde_cloture} />
                </tr>
              )}
            </tbody>
          </table>
        </div>
      ))}
      {data.suivant && (
        <button class="btn btn-primary report-more" disabled={loadingMore} onClick={onMore}>
          {loadingMore ? 'Chargement…' : 'Afficher la suite'}
        </button>
      )}
    </div>
  );
}
