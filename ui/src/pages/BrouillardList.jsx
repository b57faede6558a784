import { useState } from 'preact/hooks';
import { AmountCell } from './AmountCell.jsx';
import { DraftBalance } from './DraftBalance.jsx';
import { ListError } from './ListError.jsx';
import { invokeCommand } from '../bridge/ipc.js';
import { formatDate } from '../format/format.js';
import { validationReadiness } from '../ledger/balance.js';
import { saveErrorMessage } from '../records/saveErrors.js';

/**
 * The "Brouillard": the draft vouchers with their balance; each can be
 * edited or deleted, and the balanced ones chosen and validated together
 * (`valider_pieces`, all or none). Takes `drafts` (from useDraftList),
 * `onEdit(piece)` and `onChanged(message)` (after a deletion or validation).
 */
export function BrouillardList({ drafts, onEdit, onChanged }) {
  const [chosen, setChosen] = useState(() => new Set());
  const [confirming, setConfirming] = useState(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState(null);
  const ready = drafts.pieces.filter((piece) => validationReadiness(piece).ok);
  const selected = ready.filter((piece) => chosen.has(piece.id));

  const toggle = (id) => setChosen((current) => {
    const next = new Set(current);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    return next;
  });
  const toggleAll = () => setChosen(selected.length === ready.length ? new Set() : new Set(ready.map((p) => p.id)));
  const run = async (work) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (failure) {
      setError(saveErrorMessage(failure));
    }
    setBusy(false);
  };
  const validate = () => run(async () => {
    const done = await invokeCommand('valider_pieces', { ids: selected.map((p) => p.id) });
    setChosen(new Set());
    const numbers = (Array.isArray(done) ? done : []).map((p) => p.numero).join(', ');
    onChanged(`Pièces validées : ${numbers}.`);
  });
  const remove = (piece) => run(async () => {
    await invokeCommand('delete_piece', { id: piece.id });
    setConfirming(null);
    onChanged('Brouillon supprimé.');
  });

  if (drafts.status === 'error') return <ListError what="le brouillard" error={drafts.error} />;
  return (
    <div class="brouillard">
      <div class="list-toolbar">
        <button type="button" class="btn btn-success" disabled={busy || selected.length === 0} onClick={validate}>
          Valider la sélection{selected.length > 0 ? ` (${selected.length})` : ''}
        </button>
        <span class="list-toolbar-note">Seules les pièces équilibrées peuvent être validées ; une pièce validée est définitive.</span>
      </div>
      {error && <p class="form-error" role="alert">{error}</p>}
      <table class="table brouillard-table">
        <thead>
          <tr>
            <th>
              <input
                type="checkbox"
                aria-label="Sélectionner toutes les pièces équilibrées"
                checked={ready.length > 0 && selected.length === ready.length}
                disabled={ready.length === 0}
                onChange={toggleAll}
              />
            </th>
            <th>Date</th>
            <th>Journal</th>
            <th>Référence</th>
            <th>Libellé</th>
            <th>Débit</th>
            <th>Crédit</th>
            <th>Équilibre</th>
            <th>Actions</th>
          </tr>
        </thead>
        <tbody>
          {drafts.pieces.length === 0 && (
            <tr class="table-empty">
              <td colSpan={9}>{drafts.status === 'loading' ? 'Chargement...' : 'Aucune pièce au brouillard.'}</td>
            </tr>
          )}
          {drafts.pieces.map((piece) => {
            const readiness = validationReadiness(piece);
            const label = piece.reference || `n° ${piece.id}`;
            return (
              <tr key={piece.id} data-piece={piece.id}>
                <td>
                  <input
                    type="checkbox"
                    aria-label={`Sélectionner la pièce ${label}`}
                    title={readiness.reason ?? undefined}
                    disabled={!readiness.ok}
                    checked={readiness.ok && chosen.has(piece.id)}
                    onChange={() => toggle(piece.id)}
                  />
                </td>
                <td>{formatDate(piece.date)}</td>
                <td>{piece.journal}</td>
                <td>{piece.reference}</td>
                <td>{piece.libelle}</td>
                <AmountCell amount={piece.total_debit} />
                <AmountCell amount={piece.total_credit} />
                <DraftBalance piece={piece} readiness={readiness} />
                <td class="row-actions">
                  <button type="button" class="btn btn-small" onClick={() => onEdit(piece)}>Modifier</button>
                  {confirming === piece.id ? (
                    <button type="button" class="btn btn-small btn-danger" disabled={busy} onClick={() => remove(piece)}>
                      Confirmer la suppression
                    </button>
                  ) : (
                    <button type="button" class="btn btn-small" onClick={() => setConfirming(piece.id)}>Supprimer</button>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      {drafts.hasMore && (
        <div class="pager">
          <button type="button" class="btn" onClick={drafts.more}>Charger plus</button>
        </div>
      )}
    </div>
  );
}
