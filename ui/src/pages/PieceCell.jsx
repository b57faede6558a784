import { pieceLabel } from '../ledger/journalQuery.js';

/**
 * The "Pièce" cell of a journal line: the voucher's number (its reference
 * while it is a draft), a "Brouillard" badge on draft lines and, on the
 * first line of a validated voucher, its reversal action, the mark that it
 * was reversed, or that it is itself a reversal.
 */
export function PieceCell({ piece, first, onReverse }) {
  const draft = piece.etat === 'brouillard';
  return (
    <td class="piece-cell">
      <span class="piece-ref">{pieceLabel(piece)}</span>
      {draft && <span class="badge badge-draft">Brouillard</span>}
      {first && !draft && piece.contrepassee_par != null && <span class="badge badge-muted">Contre-passée</span>}
      {first && !draft && piece.contrepasse != null && <span class="badge badge-muted">Contre-passation</span>}
      {first && !draft && piece.contrepassee_par == null && piece.contrepasse == null && (
        <button type="button" class="link-button" onClick={() => onReverse(piece)}>Contre-passer</button>
      )}
    </td>
  );
}
