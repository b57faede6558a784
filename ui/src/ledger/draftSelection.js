// Which drafts of the "Brouillard" the user can choose and has chosen. Only
// a voucher ready for validation (balanced, two lines at least) can be
// chosen; a choice is a Set of voucher ids that never changes in place.
import { validationReadiness } from './balance.js';

/** The drafts that can be validated, in the list's order. */
export const readyDrafts = (pieces) => pieces.filter((piece) => validationReadiness(piece).ok);

/** The ready drafts whose ids are in `chosen`. */
export const chosenDrafts = (ready, chosen) => ready.filter((piece) => chosen.has(piece.id));

/** A new choice with `id` added, or removed when it was there. */
export function toggleChoice(chosen, id) {
  const next = new Set(chosen);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

/** The choice after the "all" box: none when every ready draft was chosen, all of them otherwise. */
export const toggleAllChoices = (ready, selected) =>
  (selected.length === ready.length ? new Set() : new Set(ready.map((piece) => piece.id)));

/** Whether the "all" box shows ticked: some drafts are ready and all of them are chosen. */
export const allChosen = (ready, selected) => ready.length > 0 && selected.length === ready.length;
