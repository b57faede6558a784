import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useChanges } from '../records/useChanges.js';
import { invokeCommand } from '../bridge/ipc.js';

/** How many drafts one request brings (the core's maximum page). */
const DRAFT_PAGE = 200;
// No period: every draft, whatever its date.
const DRAFTS = { etat: 'brouillard', limite: DRAFT_PAGE };

/**
 * Hook: the draft vouchers ("brouillard"), newest first, read through
 * `get_pieces` a page at a time; `more()` appends the next page.
 * Returns { status, pieces, error, hasMore, more, reload }.
 */
export function useDraftList() {
  const [state, setState] = useState({ status: 'loading', pieces: [], suivant: null, error: null });
  const request = useRef(0);

  const fetchPage = useCallback((apres, previous) => {
    request.current += 1;
    const mine = request.current;
    const show = (next) => mine === request.current && setState(next);
    const args = apres ? { ...DRAFTS, apres } : DRAFTS;
    return invokeCommand('get_pieces', args).then(
      (answer) => show(Array.isArray(answer?.pieces)
        ? { status: 'ready', pieces: [...previous, ...answer.pieces], suivant: answer.suivant ?? null, error: null }
        : { status: 'error', pieces: [], suivant: null, error: 'Réponse inattendue de get_pieces' }),
      (error) => show({ status: 'error', pieces: [], suivant: null, error: String(error) }),
    );
  }, []);

  const reload = useCallback(() => fetchPage(null, []), [fetchPage]);
  useEffect(() => {
    reload();
    return () => {
      request.current += 1;
    };
  }, [reload]);

  useChanges(['pieces', 'comptes', 'journaux'], reload);
  return {
    ...state,
    hasMore: state.status === 'ready' && state.suivant !== null,
    more: () => state.suivant && fetchPage(state.suivant, state.pieces),
    reload,
  };
}
