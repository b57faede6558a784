import { AmountCell } from './AmountCell.jsx';
import { DraftBalance } from './DraftBalance.jsx';
import { formatDate } from '../format/format.js';
import { validationReadiness } from '../ledger/balance.js';
import { draftLabel } from '../ledger/draftTexts.js';

/**
 * One draft of the "Brouillard": its choice box (disabled, with the reason
 * as its title, when it cannot be validated), its figures and balance, and
 * "Modifier" / "Supprimer" (which asks for a confirmation in place). Takes
 * the `piece`, whether it is `chosen`, `confirming` (its deletion waits for
 * the confirmation), `busy`, and `onToggle`, `onEdit`, `onConfirm`,
 * `onRemove`.
 */
export function BrouillardRow({ piece, chosen, confirming, busy, onToggle, onEdit, onConfirm, onRemove }) {
  const readiness = validationReadiness(piece);
  return (
    <tr data-piece={piece.id}>
      <td>
        <input
          type="checkbox"
          aria-label={`Sélectionner la pièce ${draftLabel(piece)}`}
          title={readiness.reason ?? undefined}
          disabled={!readiness.ok}
          checked={readiness.ok && chosen}
          onChange={onToggle}
        />
      </td>
      <td>{formatDate(piece.date)}</td>
      <td>{piece.journal}</td>
      <td>{piece.reference}</td>
      <td>{piece.libelle}</td>
      <AmountCell amount={piece.total_debit} />
      <AmountCell amount={piece.total_credit} />
      <DraftBalance piece={piece} readiness={readiness} />
      <td>
        <div class="row-actions">
          <button type="button" class="btn btn-small" onClick={onEdit}>Modifier</button>
          {confirming ? (
            <button type="button" class="btn btn-small btn-danger" disabled={busy} onClick={onRemove}>
              Confirmer la suppression
            </button>
          ) : (
            <button type="button" class="btn btn-small" onClick={onConfirm}>Supprimer</button>
          )}
        </div>
      </td>
    </tr>
  );
}
