import { useState } from 'preact/hooks';
import { EntryDialog } from '../EntryDialog.jsx';
import { today } from '../../trade/documentStates.js';
import { useAction } from '../../trade/useCommandData.js';
import { showToast } from '../../dialog/toast.js';

/**
 * An adjustment of one article's quantity: a signed change (+ enters, −
 * leaves, at the CMUP), a motive and a date, through ajuster_stock.
 */
export function AdjustDialog({ article, onClose, onSaved }) {
  const [quantite, setQuantite] = useState('');
  const [motif, setMotif] = useState('');
  const [date, setDate] = useState(today());
  const [checkError, setCheckError] = useState(null);
  const action = useAction();
  const submit = async (event) => {
    event.preventDefault();
    const change = Number(quantite.trim());
    const error = quantite.trim() === '' || !Number.isInteger(change) || change === 0
      ? 'La quantité doit être un entier non nul (négatif pour une sortie).'
      : motif.trim() === '' ? 'Veuillez indiquer le motif de l\'ajustement.' : null;
    setCheckError(error);
    if (error) return;
    const answer = await action.run('ajuster_stock', { article: article.article, quantite: change, motif: motif.trim(), date });
    if (answer === null) return;
    showToast(`Ajustement de ${article.code} enregistré (${change > 0 ? '+' : ''}${change}).`);
    onSaved();
  };
  return (
    <EntryDialog title={`Ajuster ${article.code} ${article.nom}`} onSubmit={submit} onClose={onClose}
      saving={action.busy} error={checkError ?? action.error}>
      <p class="muted">En stock : {String(article.quantite)}</p>
      <div class="form-group">
        <label>Quantité (+ entrée, − sortie)</label>
        <input type="number" placeholder="0" value={quantite} onInput={(e) => setQuantite(e.currentTarget.value)} />
      </div>
      <div class="form-group">
        <label>Motif</label>
        <input type="text" placeholder="Casse, erreur de saisie..." value={motif} onInput={(e) => setMotif(e.currentTarget.value)} />
      </div>
      <div class="form-group">
        <label>Date</label>
        <input type="date" value={date} onInput={(e) => setDate(e.currentTarget.value)} />
      </div>
    </EntryDialog>
  );
}
