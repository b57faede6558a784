import { useState } from 'preact/hooks';
import { formatAmount } from '../../format/format.js';
import { today } from '../../trade/documentStates.js';
import { readReturn, returnableLines, returnedAmount } from '../../trade/readReturn.js';

/**
 * The confirmation of a return to the supplier: the date and, per line still
 * returnable, the quantity to send back (empty each time the form opens).
 * `onSubmit` receives retourner_achat's arguments; a refusal is shown by the
 * caller and the fields stay as typed.
 */
export function ReturnForm({ purchase, busy, onSubmit, onCancel }) {
  const [date, setDate] = useState(today());
  const [lines, setLines] = useState(() => returnableLines(purchase));
  const [error, setError] = useState(null);
  const edit = (index, quantite) => setLines(lines.map((line, i) => (i === index ? { ...line, quantite } : line)));
  const submit = (event) => {
    event.preventDefault();
    const read = readReturn({ id: purchase.id, date }, lines);
    setError(read.error ?? null);
    if (read.value) onSubmit(read.value);
  };
  return (
    <form class="settlement-form return-form" onSubmit={submit} onInput={() => setError(null)} noValidate>
      <p>
        Les quantités ci-dessous repartent chez le fournisseur : elles sortent du stock au prix de l'achat
        et une pièce d'avoir est passée au journal AC.
      </p>
      <div class="form-group">
        <label>Date du retour</label>
        <input type="date" value={date} onInput={(e) => setDate(e.currentTarget.value)} />
      </div>
      <table class="lines-table">
        <thead>
          <tr>
            <th>Article</th>
            <th>Restant</th>
            <th>Prix unitaire HT</th>
            <th>À retourner</th>
          </tr>
        </thead>
        <tbody>
          {lines.map((line, index) => (
            <tr key={index}>
              <td>{line.code} {line.nom}</td>
              <td>{String(line.max)}</td>
              <td class="amount">{formatAmount(line.prix_unitaire)}</td>
              <td>
                <input type="text" inputMode="numeric" placeholder="0" aria-label={`Quantité à retourner ligne ${index + 1}`}
                  value={line.quantite} onInput={(e) => edit(index, e.currentTarget.value)}
                  onChange={(e) => edit(index, e.currentTarget.value)} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <p class="return-total">Montant HT retourné : <strong>{formatAmount(returnedAmount(lines))}</strong> (TVA en plus)</p>
      {error && <p class="form-error" role="alert">{error}</p>}
      <div class="document-actions">
        <button type="button" class="btn" onClick={onCancel}>Annuler</button>
        <button type="submit" class="btn btn-danger" disabled={busy}>Enregistrer le retour</button>
      </div>
    </form>
  );
}
