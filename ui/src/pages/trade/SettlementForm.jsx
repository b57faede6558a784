import { useState } from 'preact/hooks';
import { AmountField } from '../AmountField.jsx';
import { parseRequiredFcfa } from '../../format/amountInput.js';
import { today } from '../../trade/documentStates.js';

/**
 * Paying a purchase or collecting a sale: means (bank or cash), date and
 * amount (what remains, by default). `onSubmit` receives {moyen, date,
 * montant}; an amount that does not read is refused here, a refusal of the
 * core is shown by the caller; the fields stay.
 */
export function SettlementForm({ verb, remaining, busy, onSubmit, onCancel }) {
  const [moyen, setMoyen] = useState('banque');
  const [date, setDate] = useState(today());
  const [montant, setMontant] = useState(String(remaining));
  const [error, setError] = useState(null);
  const submit = (event) => {
    event.preventDefault();
    const read = parseRequiredFcfa(montant, 'Montant');
    setError(read.error ?? null);
    if (!read.error) onSubmit({ moyen, date, montant: read.value });
  };
  return (
    <form class="settlement-form" onSubmit={submit} onInput={() => setError(null)} noValidate>
      <div class="form-group">
        <label>Moyen</label>
        <select value={moyen} onChange={(e) => setMoyen(e.currentTarget.value)}>
          <option value="banque">Banque (5211)</option>
          <option value="caisse">Caisse (5711)</option>
        </select>
      </div>
      <div class="form-group">
        <label>Date du règlement</label>
        <input type="date" value={date} onInput={(e) => setDate(e.currentTarget.value)} />
      </div>
      <AmountField label="Montant (FCFA)" name="Montant" value={montant} onInput={(e) => setMontant(e.currentTarget.value)} />
      {error && <p class="form-error" role="alert">{error}</p>}
      <div class="document-actions">
        <button type="button" class="btn" onClick={onCancel}>Annuler</button>
        <button type="submit" class="btn btn-success" disabled={busy}>{verb}</button>
      </div>
    </form>
  );
}
