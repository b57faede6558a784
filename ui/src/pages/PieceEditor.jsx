import { useState } from 'preact/hooks';
import { Plus } from 'lucide-preact';
import { BalanceStatus } from './BalanceStatus.jsx';
import { Dialog } from '../dialog/Dialog.jsx';
import { useShownError } from '../dialog/useShownError.js';
import { showToast } from '../dialog/toast.js';
import { savedNotice } from '../ledger/ledgerNotices.js';
import { PieceLineRow } from './PieceLineRow.jsx';
import { invokeCommand } from '../bridge/ipc.js';
import { formatTotal, isoDay } from '../format/format.js';
import { JOURNALS } from '../ledger/journals.js';
import { emptyLine, emptyPieceForm, liveTotals, pieceToForm, validatePiece } from '../ledger/pieceForm.js';
import { useCheckedSubmit } from '../records/useCheckedSubmit.js';

/**
 * The voucher editor: header fields, the table of lines with live totals and
 * "Écart", and saving through `add_piece` (a new draft) or `update_piece`
 * (`piece`, a stored draft). A refusal, the page's check or the core's text,
 * is shown in the editor and every field is kept.
 * Takes `piece` (absent for a new voucher), `comptes`, `onClose` and
 * `onSaved(stored)`.
 */
export function PieceEditor({ piece, comptes, onClose, onSaved }) {
  const [form, setForm] = useState(() => (piece ? pieceToForm(piece) : emptyPieceForm(isoDay())));
  const totals = liveTotals(form.lignes);
  const { submit, saving, error } = useCheckedSubmit({
    check: () => validatePiece(form),
    send: (checked) => (piece
      ? invokeCommand('update_piece', { id: piece.id, piece: checked.piece })
      : invokeCommand('add_piece', { piece: checked.piece })),
    done: (stored) => {
      showToast(savedNotice(stored));
      onSaved(stored);
    },
  });

  const message = useShownError(error);
  const title = piece ? `Modifier la pièce ${piece.reference || `n° ${piece.id}`}` : 'Nouvelle pièce comptable';

  const setField = (key) => (event) => {
    const { value } = event.currentTarget;
    setForm((current) => ({ ...current, [key]: value }));
  };
  const setLine = (index, key, value) => setForm((current) => ({
    ...current,
    lignes: current.lignes.map((line, i) => (i === index ? { ...line, [key]: value } : line)),
  }));
  const addLine = () => setForm((current) => ({ ...current, lignes: [...current.lignes, emptyLine()] }));
  const removeLine = (index) => setForm((current) => ({
    ...current, lignes: current.lignes.filter((_, i) => i !== index),
  }));

  return (
    // A click beside the editor asks before anything typed is lost: a voucher of many lines is not lost by a slip.
    <Dialog className="modal modal-wide piece-editor" label={title} onClose={onClose} onEdit={message.edited}>
        <h3>{title}</h3>
        <form onSubmit={(event) => { message.submitted(); submit(event); }} noValidate>
          <div class="piece-head">
            <div class="form-group">
              <label for="piece-date">Date</label>
              <input id="piece-date" type="date" value={form.date} onInput={setField('date')} onChange={setField('date')} />
            </div>
            <div class="form-group">
              <label for="piece-journal">Journal</label>
              <select id="piece-journal" value={form.journal} onChange={setField('journal')}>
                {JOURNALS.map((j) => <option key={j.code} value={j.code}>{j.code} — {j.nom}</option>)}
              </select>
            </div>
            <div class="form-group">
              <label for="piece-reference">Référence</label>
              <input id="piece-reference" type="text" placeholder="FAC-XXX" value={form.reference} onInput={setField('reference')} />
            </div>
            <div class="form-group piece-head-wide">
              <label for="piece-libelle">Libellé</label>
              <input id="piece-libelle" type="text" placeholder="Objet de la pièce" value={form.libelle} onInput={setField('libelle')} />
            </div>
          </div>
          <table class="table lines-table">
            <thead>
              <tr>
                <th>Compte</th>
                <th>Libellé</th>
                <th>Débit (FCFA)</th>
                <th>Crédit (FCFA)</th>
                <th aria-label="Actions" />
              </tr>
            </thead>
            <tbody>
              {form.lignes.map((line, index) => (
                <PieceLineRow
                  key={line.key}
                  line={line}
                  n={index + 1}
                  comptes={comptes}
                  onChange={(key, value) => setLine(index, key, value)}
                  onRemove={form.lignes.length > 1 ? () => removeLine(index) : null}
                />
              ))}
            </tbody>
            <tfoot>
              <tr class="lines-total">
                <td colSpan={2}>Totaux</td>
                <td class="total-debit">{formatTotal(totals.invalid ? null : totals.debit)}</td>
                <td class="total-credit">{formatTotal(totals.invalid ? null : totals.credit)}</td>
                <td />
              </tr>
            </tfoot>
          </table>
          <div class="lines-actions">
            <button type="button" class="btn btn-small" onClick={addLine}>
              <Plus size={14} class="btn-icon" />
              Ajouter une ligne
            </button>
            <BalanceStatus totals={totals} />
          </div>
          {message.shown && <p class="form-error" role="alert">{message.shown}</p>}
          <div class="modal-actions">
            <button type="button" class="btn" onClick={onClose}>Annuler</button>
            <button type="submit" class="btn btn-success" disabled={saving}>Enregistrer</button>
          </div>
        </form>
    </Dialog>
  );
}
