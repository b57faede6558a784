import { useState } from 'preact/hooks';
import { Dialog } from '../dialog/Dialog.jsx';
import { formatDate, isoDay } from '../format/format.js';
import { useAction } from '../trade/useCommandData.js';

/**
 * The confirmation of the year-end closing: says what the closing does and
 * that it cannot be undone; on confirmation asks the core to close
 * `exercice`. A year not yet over is closed only once the user has ticked a
 * box naming its last day and today's date. A refusal is shown in the
 * dialog, which stays open.
 */
export function ClosingDialog({ exercice, onClose, onClosed }) {
  const [early, setEarly] = useState(false);
  const closing = useAction();
  const today = isoDay();
  const lastDay = `${exercice}-12-31`;
  const beforeItsEnd = today < lastDay;
  const allowed = !beforeItsEnd || early;
  const confirm = async () => {
    if (!allowed) return;
    const result = await closing.run('cloturer_exercice', { exercice });
    if (result !== null) onClosed(result);
  };
  return (
    <Dialog className="modal closing-dialog" label={`Clôture de l'exercice ${exercice}`} onClose={onClose}>
      <h3>Clôturer l'exercice {exercice}</h3>
      <p>
        La clôture calcule le résultat de l'exercice {exercice}, passe l'écriture d'à-nouveaux
        au 01/01/{exercice + 1} (journal AN : soldes des comptes de bilan reportés, résultat
        en 131 ou 139) et ferme l'exercice : plus aucune pièce ne pourra y être ajoutée ni validée.
      </p>
      <p class="closing-warning"><strong>Cette opération est définitive et ne peut pas être annulée.</strong></p>
      {beforeItsEnd && (
        <label class="closing-early">
          <input type="checkbox" checked={early} onChange={(e) => setEarly(e.currentTarget.checked)} />
          {` L'exercice ${exercice} court jusqu'au ${formatDate(lastDay)} et nous sommes le ${formatDate(today)} : `}
          {`je confirme sa clôture avant son terme, aucune opération ne pourra plus être datée jusqu'au ${formatDate(lastDay)}.`}
        </label>
      )}
      {closing.error && <p class="form-error" role="alert">{closing.error}</p>}
      <div class="modal-actions">
        <button class="btn" onClick={onClose} disabled={closing.busy}>Annuler</button>
        <button class="btn btn-danger closing-confirm" onClick={confirm} disabled={closing.busy || !allowed}>
          Clôturer définitivement
        </button>
      </div>
    </Dialog>
  );
}
