import { EntryDialog } from './EntryDialog.jsx';
import { useForm } from '../records/useForm.js';
import { useSave } from '../records/useSave.js';
import { ACHAT_KIND, SUPPLIERS, SUPPLIER_PROMPT, emptyAchatForm } from '../records/validateAchat.js';

/**
 * The "Nouvel achat" dialog. Takes `onClose` and `onSaved` (called once the
 * core stored the purchase). On a refusal the dialog stays with its fields.
 */
export function AchatDialog({ onClose, onSaved }) {
  const [form, bind] = useForm(emptyAchatForm);
  const { submit, saving, error } = useSave(ACHAT_KIND, form, onSaved);
  return (
    <EntryDialog title="Nouvel achat" onSubmit={submit} onClose={onClose} saving={saving} error={error}>
      <div class="form-group">
        <label>Fournisseur</label>
        <select {...bind('fournisseur')}>
          {[SUPPLIER_PROMPT, ...SUPPLIERS].map((name) => <option value={name} key={name}>{name}</option>)}
        </select>
      </div>
      <div class="form-group">
        <label>Date</label>
        <input type="date" {...bind('date')} />
      </div>
      <div class="form-group">
        <label>Référence</label>
        <input type="text" placeholder="ACH-XXX" {...bind('reference')} />
      </div>
      <div class="form-group">
        <label>Montant (FCFA)</label>
        <input type="number" placeholder="0" {...bind('montant')} />
      </div>
      <div class="form-group">
        <label>Description</label>
        <textarea rows={3} placeholder="Description de l'achat" {...bind('description')} />
      </div>
    </EntryDialog>
  );
}
