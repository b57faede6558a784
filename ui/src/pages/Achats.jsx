import { useState } from 'preact/hooks';
import { AchatDialog } from './AchatDialog.jsx';
import { ExportCsvButton } from './ExportCsvButton.jsx';
import { ListError } from './ListError.jsx';
import { ListRows } from './ListRows.jsx';
import { PageHeader } from './PageHeader.jsx';
import { PurchaseView } from './trade/PurchaseView.jsx';
import { formatAmount, formatDate } from '../format/format.js';
import { isPaid } from '../records/purchaseStatus.js';
import { useEntryDialog } from '../records/useEntryDialog.js';
import { useRecordList } from '../records/useRecordList.js';

const PAID_BADGE = { background: '#d4edda', color: '#155724' };
const PENDING_BADGE = { background: '#fff3cd', color: '#856404' };

/** The page of "/achats": the stored purchases and the entry dialog. */
export function Achats() {
  const list = useRecordList('get_achats');
  const dialog = useEntryDialog(list);
  const [viewed, setViewed] = useState(null);
  return (
    <div>
      <PageHeader
        title="Gestion des achats"
        subtitle="Suivi des commandes et factures fournisseurs"
        action="Nouvel achat"
        onAction={dialog.show}
      />
      <div class="card">
        <ExportCsvButton liste="achats" />
        {list.status === 'error' ? <ListError what="les achats" error={list.error} /> : (
          <table class="table">
            <thead>
              <tr>
                <th>Référence</th>
                <th>Date</th>
                <th>Fournisseur</th>
                <th>Montant</th>
                <th>Statut</th>
                <th>Actions</th>
              </tr>
            </thead>
            <tbody>
              <ListRows list={list} columns={6} emptyText="Aucun achat enregistré pour le moment." renderRow={(achat) => (
                <tr key={achat.id}>
                  <td>{achat.reference}</td>
                  <td>{formatDate(achat.date)}</td>
                  <td>{achat.fournisseur}</td>
                  <td>{formatAmount(achat.montant)}</td>
                  <td>
                    <span class="status-badge" style={isPaid(achat) ? PAID_BADGE : PENDING_BADGE}>{achat.statut}</span>
                  </td>
                  <td>
                    <button class="btn btn-primary btn-small" onClick={() => setViewed(achat)}>Voir</button>
                  </td>
                </tr>
              )} />
            </tbody>
          </table>
        )}
      </div>
      {dialog.open && <AchatDialog onClose={dialog.close} onSaved={dialog.saved} />}
      {viewed && <PurchaseView achat={viewed} onClose={() => setViewed(null)} onChanged={list.reload} />}
    </div>
  );
}
