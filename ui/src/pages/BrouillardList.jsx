import { BrouillardRow } from './BrouillardRow.jsx';
import { ListError } from './ListError.jsx';
import { emptyDraftsText, validateButtonText } from '../ledger/draftTexts.js';
import { useDraftActions } from '../ledger/useDraftActions.js';

/**
 * The "Brouillard": the draft vouchers with their balance; each can be
 * edited or deleted, and the balanced ones chosen and validated together
 * (`valider_pieces`, all or none). Takes `drafts` (from useDraftList),
 * `onEdit(piece)` and `onChanged(message)` (after a deletion or validation).
 */
export function BrouillardList({ drafts, onEdit, onChanged }) {
  const actions = useDraftActions(drafts.pieces, onChanged);
  const { ready, selected, busy } = actions;

  if (drafts.status === 'error') return <ListError what="le brouillard" error={drafts.error} />;
  return (
    <div class="brouillard">
      <div class="list-toolbar">
        <button type="button" class="btn btn-success" disabled={busy || selected.length === 0} onClick={actions.validate}>
          {validateButtonText(selected.length)}
        </button>
        <span class="list-toolbar-note">Seules les pièces équilibrées peuvent être validées ; une pièce validée est définitive.</span>
      </div>
      {actions.error && <p class="form-error" role="alert">{actions.error}</p>}
      <div class="table-scroll">
        <table class="table brouillard-table">
          <thead>
            <tr>
              <th>
                <input
                  type="checkbox"
                  aria-label="Sélectionner toutes les pièces équilibrées"
                  checked={actions.allChosen}
                  disabled={ready.length === 0}
                  onChange={actions.toggleAll}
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
                <td colSpan={9}>{emptyDraftsText(drafts.status)}</td>
              </tr>
            )}
            {drafts.pieces.map((piece) => (
              <BrouillardRow
                key={piece.id}
                piece={piece}
                chosen={actions.isChosen(piece)}
                confirming={actions.confirming === piece.id}
                busy={busy}
                onToggle={() => actions.toggle(piece.id)}
                onEdit={() => onEdit(piece)}
                onConfirm={() => actions.confirm(piece.id)}
                onRemove={() => actions.remove(piece)}
              />
            ))}
          </tbody>
        </table>
      </div>
      {drafts.hasMore && (
        <div class="pager">
          <button type="button" class="btn" onClick={drafts.more}>Charger plus</button>
        </div>
      )}
    </div>
  );
}
