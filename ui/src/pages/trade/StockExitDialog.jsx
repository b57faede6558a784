import { useState } from 'preact/hooks';
import { EntryDialog } from '../EntryDialog.jsx';
import { LinesEditor } from './LinesEditor.jsx';
import { TotalsBox } from './TotalsBox.jsx';
import { DEFAULT_TVA } from '../../trade/documentForm.js';
import { EXIT_MOTIVES, today } from '../../trade/documentStates.js';
import { documentTotals } from '../../trade/documentTotals.js';
import { readExit } from '../../trade/readExit.js';
import { useAction } from '../../trade/useCommandData.js';
import { PARTY_KINDS } from '../../parties/partyForm.js';
import { PartySelect } from '../../parties/PartySelect.jsx';
import { showToast } from '../../dialog/toast.js';

// What the confirmation says once the core recorded the exit.
function exitConfirmation(read, answer, articles) {
  if (read.command === 'add_vente') return `Vente n° ${answer?.vente?.id ?? ''} enregistrée en brouillon.`;
  const article = articles.find((a) => a.id === read.args.article);
  return `Sortie de ${-read.args.quantite} ${article?.code ?? ''} enregistrée (${read.args.motif}).`;
}

/**
 * "Sortie de stock": a sale (a client among the user's own, date, lines, TVA; stored as a draft to
 * validate in the sales list) or a consumption or a loss (one article and a
 * quantity, an exit at the CMUP). Refusals are shown in the dialog, fields kept.
 */
export function StockExitDialog({ articles, onClose, onSaved }) {
  const [form, setForm] = useState({ motif: 'Vente', client: PARTY_KINDS.client.prompt, date: today(), taux: DEFAULT_TVA, article: '', quantite: '' });
  const [lines, setLines] = useState([]);
  const [checkError, setCheckError] = useState(null);
  const action = useAction();
  const set = (key) => ({
    value: form[key],
    onInput: (e) => setForm({ ...form, [key]: e.currentTarget.value }),
    onChange: (e) => setForm({ ...form, [key]: e.currentTarget.value }),
  });
  const sale = form.motif === 'Vente';
  const submit = async (event) => {
    event.preventDefault();
    const read = readExit(form, lines);
    setCheckError(read.error ?? null);
    if (read.error) return;
    const answer = await action.run(read.command, read.args);
    if (answer === null) return;
    showToast(exitConfirmation(read, answer, articles));
    onSaved();
  };
  return (
    <EntryDialog title="Sortie de stock" onSubmit={submit} onClose={onClose} saving={action.busy}
      error={checkError ?? action.error}>
      <div class="form-group">
        <label>Motif</label>
        <select {...set('motif')}>
          {EXIT_MOTIVES.map((m) => <option value={m} key={m}>{m}</option>)}
        </select>
      </div>
      <div class="form-group">
        <label>Date</label>
        <input type="date" {...set('date')} />
      </div>
      {sale ? (
        <>
          <PartySelect genre="client" label="Client" value={form.client}
            onChange={(name) => setForm((current) => ({ ...current, client: name }))} />
          <LinesEditor lines={lines} onChange={setLines} articles={articles} salePrices />
          <div class="form-group">
            <label>TVA (%)</label>
            <input type="text" inputMode="decimal" {...set('taux')} />
          </div>
          <TotalsBox totals={documentTotals(lines, form.taux.replace(',', '.'))} rate={form.taux} />
        </>
      ) : (
        <>
          <div class="form-group">
            <label>Article</label>
            <select {...set('article')}>
              <option value="">Choisir un article</option>
              {articles.map((a) => <option value={String(a.id)} key={a.id}>{a.code} {a.nom}</option>)}
            </select>
          </div>
          <div class="form-group">
            <label>Quantité</label>
            <input type="number" min="1" placeholder="0" {...set('quantite')} />
          </div>
        </>
      )}
    </EntryDialog>
  );
}
