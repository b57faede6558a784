import { useState } from 'preact/hooks';
import { EntryDialog } from '../EntryDialog.jsx';
import { formatAmount } from '../../format/format.js';
import { today } from '../../trade/documentStates.js';
import { readCounts } from '../../trade/readCounts.js';
import { useAction } from '../../trade/useCommandData.js';
import { showToast } from '../../dialog/toast.js';

/**
 * The inventory sheet: every article with its recorded quantity and CMUP
 * and a field for the counted quantity (the recorded one until changed).
 * Saving records the differences and posts the stock variation (OD) through
 * enregistrer_inventaire; the answer's voucher number is shown before closing.
 */
export function InventoryDialog({ valuation, onClose, onSaved }) {
  const [date, setDate] = useState(today());
  const [counts, setCounts] = useState(() => Object.fromEntries(valuation.map((row) => [row.article, String(row.quantite)])));
  const [checkError, setCheckError] = useState(null);
  const action = useAction();
  const submit = async (event) => {
    event.preventDefault();
    const read = readCounts(valuation, counts);
    setCheckError(read.error ?? null);
    if (read.error) return;
    const answer = await action.run('enregistrer_inventaire', { date, comptages: read.value });
    if (answer === null) return;
    showToast(answer.numero ? `Inventaire enregistré : pièce ${answer.numero}.` : 'Inventaire enregistré : aucun écart.');
    onSaved(answer);
  };
  return (
    <EntryDialog title="Inventaire" onSubmit={submit} onClose={onClose} saving={action.busy} error={checkError ?? action.error}>
      <div class="form-group">
        <label>Date de l'inventaire</label>
        <input type="date" value={date} onInput={(e) => setDate(e.currentTarget.value)} />
      </div>
      <table class="lines-table inventory-sheet">
        <thead>
          <tr>
            <th>Article</th>
            <th>Quantité enregistrée</th>
            <th>CMUP</th>
            <th>Quantité comptée</th>
          </tr>
        </thead>
        <tbody>
          {valuation.map((row) => (
            <tr key={row.article}>
              <td>{row.code} {row.nom}</td>
              <td>{String(row.quantite)}</td>
              <td>{formatAmount(row.cmup)}</td>
              <td>
                <input type="number" min="0" aria-label={`Compté ${row.code}`} value={counts[row.article]}
                  onInput={(e) => setCounts({ ...counts, [row.article]: e.currentTarget.value })} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </EntryDialog>
  );
}
