import { useState } from 'preact/hooks';
import { Modal } from './Modal.jsx';
import { DocumentLinesTable } from './DocumentLinesTable.jsx';
import { SettlementForm } from './SettlementForm.jsx';
import { SettlementList } from './SettlementList.jsx';
import { TotalsBox } from './TotalsBox.jsx';
import { formatAmount, formatDate } from '../../format/format.js';
import { ALL_DATES, purchaseActions } from '../../trade/documentStates.js';
import { useAction, useCommandData } from '../../trade/useCommandData.js';

/**
 * What "Voir" opens: the purchase `achat` (a row of get_achats) with its
 * lines, state, totals, the numbers of its vouchers and the actions its state
 * allows (Recevoir, Payer, Annuler). `onChanged` runs after each action.
 */
export function PurchaseView({ achat, onClose, onChanged }) {
  const detail = useCommandData('get_achats_detailles', { ...ALL_DATES, id: achat.id });
  const action = useAction();
  const [paying, setPaying] = useState(false);
  const act = async (command, args) => {
    const answer = await action.run(command, args);
    if (answer === null) return;
    setPaying(false);
    detail.reload();
    onChanged();
  };
  const purchase = detail.status === 'ready' ? detail.data[0] : null;
  return (
    <Modal title={`Achat ${achat.reference}`} onClose={onClose} wide>
      {detail.status === 'loading' && <p>Chargement...</p>}
      {detail.status === 'error' && <p class="form-error" role="alert">{detail.error}</p>}
      {detail.status === 'ready' && !purchase && (
        <div class="document-summary">
          <p>{achat.fournisseur} — {formatDate(achat.date)} — {formatAmount(achat.montant)} — {achat.statut}</p>
          <p class="muted">Cet achat a été saisi avec son seul montant : il n'a pas de lignes à recevoir.</p>
        </div>
      )}
      {purchase && (
        <>
          <div class="document-summary">
            <p><strong>Fournisseur :</strong> {purchase.fournisseur} (compte {purchase.compte_fournisseur})</p>
            <p><strong>Date :</strong> {formatDate(purchase.date)}</p>
            <p><strong>État :</strong> <span class="document-state">{purchase.statut}</span></p>
            {purchase.description && <p><strong>Description :</strong> {purchase.description}</p>}
            {purchase.piece_reception && <p><strong>Pièce de réception :</strong> <span class="voucher-number">{purchase.piece_reception}</span></p>}
          </div>
          <DocumentLinesTable lines={purchase.lignes} />
          <TotalsBox totals={{ ht: purchase.total_ht, tva: purchase.total_tva, ttc: purchase.total_ttc }} rate={purchase.taux_tva} />
          <SettlementList title="Règlements" settlements={purchase.reglements} remaining={purchase.reste} />
          {action.error && <p class="form-error" role="alert">{action.error}</p>}
          <PurchaseActions purchase={purchase} busy={action.busy} act={act} paying={paying} setPaying={setPaying} />
        </>
      )}
    </Modal>
  );
}

function PurchaseActions({ purchase, busy, act, paying, setPaying }) {
  const can = purchaseActions(purchase.statut);
  if (paying) {
    return (
      <SettlementForm verb="Payer" remaining={purchase.reste} busy={busy} onCancel={() => setPaying(false)}
        onSubmit={(settlement) => act('payer_achat', { id: purchase.id, ...settlement })} />
    );
  }
  return (
    <div class="document-actions">
      {can.recevoir && <button class="btn btn-success" disabled={busy} onClick={() => act('recevoir_achat', { id: purchase.id })}>Recevoir</button>}
      {can.payer && <button class="btn btn-primary" disabled={busy} onClick={() => setPaying(true)}>Payer</button>}
      {can.annuler && <button class="btn btn-danger" disabled={busy} onClick={() => act('annuler_achat', { id: purchase.id })}>Annuler l'achat</button>}
    </div>
  );
}
