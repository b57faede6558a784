// The core's commands on drafts, as the "Brouillard" sends them.
import { invokeCommand } from '../bridge/ipc.js';
import { validatedNotice } from './draftTexts.js';

/** Validates `pieces` together (all or none); resolves to the notice to show. */
export async function validateDrafts(pieces) {
  const validated = await invokeCommand('valider_pieces', { ids: pieces.map((piece) => piece.id) });
  return validatedNotice(validated);
}

/** Deletes the draft `piece`; resolves to the notice to show. */
export async function deleteDraft(piece) {
  await invokeCommand('delete_piece', { id: piece.id });
  return 'Brouillon supprimé.';
}
