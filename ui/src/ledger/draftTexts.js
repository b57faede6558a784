// The texts the "Brouillard" shows, computed from what it lists.

/** How a draft is named in its row's labels: its reference, else its number. */
export const draftLabel = (piece) => piece.reference || `n° ${piece.id}`;

/** The validation button, with the number of chosen drafts when there are some. */
export const validateButtonText = (count) => `Valider la sélection${count > 0 ? ` (${count})` : ''}`;

/** The line of an empty list: still loading, or nothing in draft. */
export const emptyDraftsText = (status) => (status === 'loading' ? 'Chargement...' : 'Aucune pièce au brouillard.');

/** The notice after `valider_pieces`, from its answer (the validated vouchers). */
export function validatedNotice(validated) {
  const numbers = (Array.isArray(validated) ? validated : []).map((piece) => piece.numero).join(', ');
  return `Pièces validées : ${numbers}.`;
}

/** The tab's label: the number of drafts once read, "+" when more pages remain. */
export function draftTabLabel(drafts) {
  if (drafts.status !== 'ready') return 'Brouillard';
  return `Brouillard (${drafts.pieces.length}${drafts.hasMore ? '+' : ''})`;
}
