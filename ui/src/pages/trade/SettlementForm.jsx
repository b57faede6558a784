import { useState } from 'preact/hooks';
import { today } from '../../trade/documentStates.js';

/**
 * Paying a purchase or collecting a sale: means (bank or cash), date and
 * amount (what remains, by default). `onSubmit` receives {moyen, date,
 * montant}; a refusal is shown by the caller, the fields stay.
 */
export function SettlementForm({ verb, remaining, busy, onSubmit, onCancel }) {
  const [moyen, setMoyen] = useState('banque');
  const [date, setDate] = useState(today());
  const [montant, setMontant] = useState(String(remaining));
  const submit = (event) => {
    event.preventDefault();
    onSubmit({ moyen, date, montant: Number(montant) });
  };
  return (
    <form class="settlement-form" onSubmit={submit} noValidate>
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
      <div class="form-group">
        <label>Montant (FCFA)</label>
        <input type="number" value={montant} onInput={(e) => setMontant(e.currentTarget.value)} />
      </div>
      <div class="document-actions">
        <button type="button" class="btn" onClick={onCancel}>Retour</button>
        <button type="submit" class="btn btn-success" disabled={busy}>{verb}</button>
      </div>
    </form>
  );
}
