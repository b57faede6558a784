import { useRef, useState } from 'preact/hooks';
import { invokeCommand } from '../bridge/ipc.js';
import { Dialog } from '../dialog/Dialog.jsx';

/**
 * The confirmation of the year-end closing: says what the closing does and
 * that it cannot be undone; on confirmation asks the core to close
 * `exercice`. A refusal is shown in the dialog, which stays open.
 */
export function ClosingDialog({ exercice, onClose, onClosed }) {
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  // One closing at a time, even on a double click made before the page redraws.
  const underWay = useRef(false);
  const confirm = async () => {
    if (underWay.current) return;
    underWay.current = true;
    setBusy(true);
    setError('');
    try {
      const result = await invokeCommand('cloturer_exercice', { exercice });
      onClosed(result);
    } catch (text) {
      setError(String(text));
      underWay.current = false;
      setBusy(false);
    }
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
        {error && <p class="form-error" role="alert">{error}</p>}
        <div class="modal-actions">
          <button class="btn" onClick={onClose} disabled={busy}>Annuler</button>
          <button class="btn btn-danger closing-confirm" onClick={confirm} disabled={busy}>
            Clôturer définitivement
          </button>
        </div>
    </Dialog>
  );
}
