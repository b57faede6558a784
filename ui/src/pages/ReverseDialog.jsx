import { useState } from 'preact/hooks';
import { EntryDialog } from './EntryDialog.jsx';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount, isoDay } from '../format/format.js';
import { useCheckedSubmit } from '../records/useCheckedSubmit.js';
import { showToast } from '../dialog/toast.js';
import { reversedNotice } from '../ledger/ledgerNotices.js';

/**
 * Asks the date of the reversal of a validated voucher and makes it
 * (`contrepasser_piece`): a new validated voucher with the lines mirrored.
 * Takes the voucher `piece`, `onClose` and `onDone(reversal)`. A refusal is
 * shown in the dialog, the date kept.
 */
export function ReverseDialog({ piece, onClose, onDone }) {
  const [date, setDate] = useState(isoDay());
  const { submit, saving, error } = useCheckedSubmit({
    check: () => (/^\d{4}-\d{2}-\d{2}$/.test(date) ? {} : { error: 'Veuillez renseigner la date de la contre-passation.' }),
    send: () => invokeCommand('contrepasser_piece', { id: piece.id, date }),
    done: (reversal) => {
      showToast(reversedNotice(piece, reversal));
      onDone(reversal);
    },
  });
  return (
    <EntryDialog
      title={`Contre-passer la pièce ${piece.numero}`}
      onSubmit={submit}
      onClose={onClose}
      saving={saving}
      error={error}
      submitText="Contre-passer"
    >
      <p class="dialog-note">
        Une pièce validée est définitive. La contre-passation crée une nouvelle pièce validée qui inverse
        ses {piece.lignes.length} lignes ({formatAmount(piece.total_debit)} au débit et au crédit).
      </p>
      <div class="form-group">
        <label for="reverse-date">Date de la contre-passation</label>
        <input id="reverse-date" type="date" value={date} onInput={(e) => setDate(e.currentTarget.value)} onChange={(e) => setDate(e.currentTarget.value)} />
      </div>
    </EntryDialog>
  );
}
