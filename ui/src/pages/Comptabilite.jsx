import { AmountCell } from './AmountCell.jsx';
import { ChartOfAccounts } from './ChartOfAccounts.jsx';
import { EcritureDialog } from './EcritureDialog.jsx';
import { ExportCsvButton } from './ExportCsvButton.jsx';
import { ListError } from './ListError.jsx';
import { ListRows } from './ListRows.jsx';
import { PageHeader } from './PageHeader.jsx';
import { formatAmount, formatDate } from '../format/format.js';
import { journalTotals } from '../records/journalTotals.js';
import { useEntryDialog } from '../records/useEntryDialog.js';
import { useRecordList } from '../records/useRecordList.js';

/** The page of "/comptabilite": chart of accounts, general journal and entry dialog. */
export function Comptabilite() {
  const list = useRecordList('get_ecritures');
  const dialog = useEntryDialog(list);
  const totals = journalTotals(list.rows);
  return (
    <div>
      <PageHeader
        title="Comptabilité OHADA"
        subtitle="Journal des écritures comptables"
        action="Nouvelle écriture"
        onAction={dialog.show}
      />
      <ChartOfAccounts />
      <div class="card">
        <h3 class="card-title">Journal général</h3>
        <ExportCsvButton liste="ecritures" />
        {list.status === 'error' ? <ListError what="les écritures" error={list.error} /> : (
          <table class="table">
            <thead>
              <tr>
                <th>Date</th>
                <th>Pièce</th>
                <th>Compte</th>
                <th>Libellé</th>
                <th>Débit</th>
                <th>Crédit</th>
              </tr>
            </thead>
            <tbody>
              <ListRows list={list} columns={6} emptyText="Aucune écriture enregistrée pour le moment." renderRow={(row) => (
                <tr key={row.id}>
                  <td>{formatDate(row.date)}</td>
                  <td>{row.piece}</td>
                  <td>{row.compte}</td>
                  <td>{row.libelle}</td>
                  <AmountCell amount={row.debit} />
                  <AmountCell amount={row.credit} />
                </tr>
              )} />
            </tbody>
            <tfoot>
              <tr class="journal-total" style={{ background: '#f8f9fa' }}>
                <td colSpan={4}>Total</td>
                <td>{formatAmount(totals.debit)}</td>
                <td>{formatAmount(totals.credit)}</td>
              </tr>
            </tfoot>
          </table>
        )}
      </div>
      {dialog.open && <EcritureDialog onClose={dialog.close} onSaved={dialog.saved} />}
    </div>
  );
}
