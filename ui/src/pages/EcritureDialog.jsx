import { AmountField } from './AmountField.jsx';
import { EntryDialog } from './EntryDialog.jsx';
import { useForm } from '../records/useForm.js';
import { useSave } from '../records/useSave.js';
import { ECRITURE_KIND, emptyEcritureForm } from '../records/validateEcriture.js';

/**
 * The "Nouvelle écriture comptable" dialog. Takes `onClose` and `onSaved`
 * (called once the core stored the entry). On a refusal the dialog stays
 * with its fields.
 */
export function EcritureDialog({ onClose, onSaved }) {
  const [form, bind] = useForm(emptyEcritureForm);
  const { submit, saving, error } = useSave(ECRITURE_KIND, form, onSaved);
  return (
    <EntryDialog title="Nouvelle écriture comptable" onSubmit={submit} onClose={onClose} saving={saving} error={error}>
      <div class="form-group">
        <label>Date</label>
        <input type="date" {...bind('date')} />
      </div>
      <div class="form-group">
        <label>N° de pièce</label>
        <input type="text" placeholder="FAC-XXX" {...bind('piece')} />
      </div>
      <div class="form-group">
        <label>Compte</label>
        <input type="text" placeholder="Ex: 601, 411, 701..." {...bind('compte')} />
      </div>
      <div class="form-group">
        <label>Libellé</label>
        <input type="text" placeholder="Description de l'opération" {...bind('libelle')} />
      </div>
      <div class="form-row-2">
        <AmountField label="Débit (FCFA)" name="Débit" {...bind('debit')} />
        <AmountField label="Crédit (FCFA)" name="Crédit" {...bind('credit')} />
      </div>
    </EntryDialog>
  );
}
