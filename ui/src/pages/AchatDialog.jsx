import { useState } from 'preact/hooks';
import { AmountField } from './AmountField.jsx';
import { EntryDialog } from './EntryDialog.jsx';
import { LinesEditor } from './trade/LinesEditor.jsx';
import { TotalsBox } from './trade/TotalsBox.jsx';
import { TOTAL_UNAVAILABLE } from '../format/format.js';
import { useForm } from '../records/useForm.js';
import { useRecordList } from '../records/useRecordList.js';
import { useSave } from '../records/useSave.js';
import { ACHAT_KIND, emptyAchatForm } from '../records/validateAchat.js';
import { PartySelect } from '../parties/PartySelect.jsx';
import { DEFAULT_TVA, hasLines } from '../trade/documentForm.js';
import { documentTotals } from '../trade/documentTotals.js';
import { DETAILED_ACHAT_KIND } from '../trade/validateDetailedAchat.js';

/**
 * The "Nouvel achat" dialog. Takes `onClose` and `onSaved` (called once the
 * core stored the purchase). With lines, the purchase is detailed (TVA,
 * totals; "Montant (FCFA)" then shows its total including tax) and goes to
 * add_achat_detaille; without, it is the plain purchase of add_achat.
 * The supplier is chosen among the user's own, or created on the spot.
 * On a refusal the dialog stays with its fields.
 */
export function AchatDialog({ onClose, onSaved }) {
  const [form, bind] = useForm(emptyAchatForm);
  const [lines, setLines] = useState([]);
  const [taux, setTaux] = useState(DEFAULT_TVA);
  const articles = useRecordList('get_articles');
  const detailed = hasLines(lines);
  const totals = documentTotals(lines, taux.replace(',', '.'));
  const { submit, saving, error } = useSave(detailed ? DETAILED_ACHAT_KIND : ACHAT_KIND,
    detailed ? { ...form, lines, taux } : form, onSaved);
  const montant = bind('montant');
  return (
    <EntryDialog title="Nouvel achat" onSubmit={submit} onClose={onClose} saving={saving} error={error}>
      <PartySelect genre="fournisseur" label="Fournisseur" value={form.fournisseur}
        onChange={(name) => bind('fournisseur').onChange({ currentTarget: { value: name } })} />
      <div class="form-group">
        <label>Date</label>
        <input type="date" {...bind('date')} />
      </div>
      <div class="form-group">
        <label>Référence</label>
        <input type="text" placeholder="ACH-XXX" {...bind('reference')} />
      </div>
      {detailed
        ? <AmountField label="Montant (FCFA)" name="Montant" value={totals.ttc === null ? TOTAL_UNAVAILABLE : String(totals.ttc)} readOnly />
        : <AmountField label="Montant (FCFA)" name="Montant" {...montant} />}
      <div class="form-group">
        <label>Description</label>
        <textarea rows={3} placeholder="Description de l'achat" {...bind('description')} />
      </div>
      <LinesEditor lines={lines} onChange={setLines} articles={articles.rows} />
      {detailed && (
        <>
          <div class="form-group">
            <label>TVA (%)</label>
            <input type="text" inputMode="decimal" value={taux} onInput={(e) => setTaux(e.currentTarget.value)} />
          </div>
          <TotalsBox totals={totals} rate={taux} />
        </>
      )}
    </EntryDialog>
  );
}
