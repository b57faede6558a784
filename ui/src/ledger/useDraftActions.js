import { useState } from 'preact/hooks';
import { saveErrorMessage } from '../records/saveErrors.js';
import { deleteDraft, validateDrafts } from './draftCommands.js';
import { allChosen, chosenDrafts, readyDrafts, toggleAllChoices, toggleChoice } from './draftSelection.js';

/**
 * Hook: the state of the "Brouillard" around `pieces`: which drafts are
 * ready and chosen, the draft whose deletion waits for a confirmation, and
 * the validation and deletion, one at a time (`busy`), whose refusal shows
 * as `error` (the choice is kept). `onChanged(notice)` follows a success.
 */
export function useDraftActions(pieces, onChanged) {
  const [chosen, setChosen] = useState(() => new Set());
  const [confirming, setConfirming] = useState(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState(null);
  const ready = readyDrafts(pieces);
  const selected = chosenDrafts(ready, chosen);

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

  return {
    ready,
    selected,
    allChosen: allChosen(ready, selected),
    isChosen: (piece) => chosen.has(piece.id),
    toggle: (id) => setChosen((current) => toggleChoice(current, id)),
    toggleAll: () => setChosen(toggleAllChoices(ready, selected)),
    confirming,
    confirm: setConfirming,
    busy,
    error,
    validate: () => run(async () => {
      const notice = await validateDrafts(selected);
      setChosen(new Set());
      onChanged(notice);
    }),
    remove: (piece) => run(async () => {
      const notice = await deleteDraft(piece);
      setConfirming(null);
      onChanged(notice);
    }),
  };
}
