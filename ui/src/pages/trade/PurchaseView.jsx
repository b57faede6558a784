import { useState } from 'preact/hooks';
import { Modal } from '../../dialog/Modal.jsx';
import { DocumentLinesTable } from './DocumentLinesTable.jsx';
import { ReturnForm } from './ReturnForm.jsx';
import { SettlementForm } from './SettlementForm.jsx';
import { SettlementList } from './SettlementList.jsx';
import { TotalsBox } from './TotalsBox.jsx';
import { formatAmount, formatDate } from '../../format/format.js';
import { ALL_DATES, purchaseActions } from '../../trade/documentStates.js';
import { useAction, useCommandData } from '../../trade/useCommandData.js';
import { showToast } from '../../dialog/toast.js';

// What the confirmation says after an action on the purchase `reference`
// (`numero`: the voucher it posted, if any).
function purchaseConfirmation(command, reference, numero) {
  const what = {
    recevoir_achat: `Réception de l'achat ${reference} enregistrée`,
    payer_achat: `Paiement de l'achat ${reference} enregistré`,
    retourner_achat: `Retour de l'achat ${reference} enregistré`,
    annuler_achat: `Achat ${reference} annulé`,
  }[command] ?? `Achat ${reference} mis à jour`;
  return numero ? `${what} : pièce ${numero}.` : `${what}.`;
}

/**
 * What "Voir" opens: the purchase `achat` (a row of get_achats) with its
 * lines, state, totals, the numbers of its vouchers, its returns to the
 * supplier and the actions its state allows (Recevoir, Payer, Annuler,
 * Retourner). `onChanged` runs after each action.
 */
export function PurchaseView({ achat, onClose, onChanged }) {
  const detail = useCommandData('get_achats_detailles', { ...ALL_DATES, id: achat.id });
  const action = useAction();
  const [form, setForm] = useState(null); // null, 'payer' or 'retourner'
  const [notice, setNotice] = useState(null);
  const act = async (command, args) => {
    const answer = await action.run(command, args);
    if (answer === null) return;
    showToast(purchaseConfirmation(command, achat.reference, answer.numero));
    setForm(null);
    setNotice(answer.avis ?? null);
    detail.reload();
    onChanged();
  };
  const purchase = detail.status === 'ready' ? detail.data[0] : null;
  return (
    <Modal title={`Achat ${achat.reference}`} onClose={onClose} onEdit={action.clear} wide>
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
          <PurchaseReturns purchase={purchase} />
          {notice && <p class="form-notice" role="status">{notice}</p>}
          {action.error && <p class="form-error" role="alert">{action.error}</p>}
          <PurchaseActions purchase={purchase} busy={action.busy} act={act} form={form} setForm={setForm} />
        </>
      )}
    </Modal>
  );
}

/** The returns to the supplier, with their voucher numbers and the credit he owes, if any. */
function PurchaseReturns({ purchase }) {
  const returns = purchase.retours ?? [];
  if (returns.length === 0) return null;
  return (
    <div class="settlements purchase-returns">
      <h4>Retours au fournisseur</h4>
      {returns.map((r) => (
        <p key={r.id}>
          {formatDate(r.date)} — {formatAmount(r.total_ttc)} TTC
          {r.numero && <> — <span class="voucher-number">{r.numero}</span></>}
        </p>
      ))}
      {purchase.avoir_fournisseur > 0 && (
        <p><strong>Avoir du fournisseur :</strong> {formatAmount(purchase.avoir_fournisseur)}</p>
      )}
    </div>
  );
}

function PurchaseActions({ purchase, busy, act, form, setForm }) {
  const can = purchaseActions(purchase.statut);
  if (form === 'payer') {
    return (
      <SettlementForm verb="Payer" remaining={purchase.reste} busy={busy} onCancel={() => setForm(null)}
        onSubmit={(settlement) => act('payer_achat', { id: purchase.id, ...settlement })} />
    );
  }
  if (form === 'retourner') {
    return (
      <ReturnForm purchase={purchase} busy={busy} onCancel={() => setForm(null)}
        onSubmit={(args) => act('retourner_achat', args)} />
    );
  }
  return (
    <div class="document-actions">
      {can.recevoir && <button class="btn btn-success" disabled={busy} onClick={() => act('recevoir_achat', { id: purchase.id })}>Recevoir</button>}
      {can.payer && <button class="btn btn-primary" disabled={busy} onClick={() => setForm('payer')}>Payer</button>}
      {can.retourner && <button class="btn btn-danger" disabled={busy} onClick={() => setForm('retourner')}>Retourner</button>}
      {can.annuler && <button class="btn btn-danger" disabled={busy} onClick={() => act('annuler_achat', { id: purchase.id })}>Annuler l'achat</button>}
    </div>
  );
}
