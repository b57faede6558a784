import { formatAmount, formatDate } from '../../format/format.js';
import { useState } from 'preact/hooks';
import { SettlementForm } from './SettlementForm.jsx';
import { showToast } from '../../dialog/toast.js';
import { saleActions } from '../../trade/documentStates.js';
import { useAction } from '../../trade/useCommandData.js';

// What the confirmation says after an action on a sale (its answer holds
// the sale and the voucher it posted).
function saleConfirmation(command, answer) {
  const numero = answer?.numero ? ` : pièce ${answer.numero}` : '';
  const name = answer?.vente?.numero ?? `n° ${answer?.vente?.id ?? ''}`;
  return command === 'valider_vente' ? `Vente ${name} validée${numero}.` : `Encaissement de la vente ${name} enregistré${numero}.`;
}

/**
 * The sales: number, date, client, total including tax, state, and the
 * actions of the state (Valider, Encaisser, Facture, and the invoice as PDF
 * through exporter_facture, which asks where to save). `sales` comes from
 * useCommandData('get_ventes'); `onChanged` runs after each action.
 */
export function SalesCard({ sales, onChanged, onInvoice }) {
  const action = useAction();
  const [collecting, setCollecting] = useState(null);
  const [saved, setSaved] = useState('');
  const exportPdf = async (sale) => {
    setSaved('Export en cours…');
    const path = await action.run('exporter_facture', { id: sale.id });
    setSaved(path ? `Facture ${sale.numero} enregistrée : ${path}` : '');
  };
  const act = async (command, args) => {
    const answer = await action.run(command, args);
    if (answer === null) return;
    showToast(saleConfirmation(command, answer));
    setCollecting(null);
    onChanged();
  };
  return (
    <div class="card sales-card">
      <h3>Ventes</h3>
      {action.error && <p class="form-error" role="alert">{action.error}</p>}
      {saved && <p class="form-notice" role="status">{saved}</p>}
      {collecting && (
        <SettlementForm verb="Encaisser" remaining={collecting.reste} busy={action.busy}
          onCancel={() => setCollecting(null)}
          onSubmit={(settlement) => act('encaisser_vente', { id: collecting.id, ...settlement })} />
      )}
      {sales.status === 'error' ? <p class="list-error" role="alert">Impossible de charger les ventes : {sales.error}</p> : (
        <table class="table sales-table">
          <thead>
            <tr>
              <th>Numéro</th>
              <th>Date</th>
              <th>Client</th>
              <th>Total TTC</th>
              <th>État</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {sales.data.length === 0 && (
              <tr class="table-empty"><td colSpan={6}>Aucune vente enregistrée pour le moment.</td></tr>
            )}
            {sales.data.map((sale) => {
              const can = saleActions(sale.etat);
              return (
                <tr key={sale.id}>
                  <td>{sale.numero ?? 'Brouillon'}</td>
                  <td>{formatDate(sale.date)}</td>
                  <td>{sale.client}</td>
                  <td>{formatAmount(sale.total_ttc)}</td>
                  <td>{sale.etat}</td>
                  <td class="row-actions">
                    {can.valider && <button class="btn btn-success btn-small" disabled={action.busy} onClick={() => act('valider_vente', { id: sale.id })}>Valider</button>}
                    {can.encaisser && <button class="btn btn-primary btn-small" onClick={() => setCollecting(sale)}>Encaisser</button>}
                    {can.facture && <button class="btn btn-small" onClick={() => onInvoice(sale)}>Facture</button>}
                    {can.facture && <button class="btn btn-small" disabled={action.busy} title="Exporter la facture en PDF" onClick={() => exportPdf(sale)}>PDF</button>}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </div>
  );
}
