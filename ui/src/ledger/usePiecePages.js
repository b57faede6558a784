import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useChanges } from '../records/useChanges.js';
import { invokeCommand } from '../bridge/ipc.js';

/**
 * Hook: one page of vouchers at a time through `get_pieces`, for `query`
 * (its arguments without cursor; null shows nothing). "Suivant" asks for the
 * page after the one shown with the cursor the core gave; "Précédent" goes
 * back through the cursors already used, so no page is ever read twice in
 * one step and the whole journal is never asked for.
 * Returns { status: 'loading' | 'ready' | 'error', pieces, error, page (from
 * 1), hasNext, hasPrevious, next, previous, reload }.
 */
export function usePiecePages(query) {
  const [state, setState] = useState({ status: 'loading', pieces: [], suivant: null, error: null });
  const [cursors, setCursors] = useState([null]);
  const request = useRef(0);
  const key = JSON.stringify(query);

  const load = useCallback((apres) => {
    request.current += 1;
    const mine = request.current;
    const show = (next) => mine === request.current && setState(next);
    if (!query) return Promise.resolve();
    setState((current) => ({ ...current, status: 'loading' }));
    const args = apres ? { ...query, apres } : query;
    return invokeCommand('get_pieces', args).then(
      (answer) => show(Array.isArray(answer?.pieces)
        ? { status: 'ready', pieces: answer.pieces, suivant: answer.suivant ?? null, error: null }
        : { status: 'error', pieces: [], suivant: null, error: 'Réponse inattendue de get_pieces' }),
      (error) => show({ status: 'error', pieces: [], suivant: null, error: String(error) }),
    );
    // `key` stands for `query`'s content.
  }, [key]);

  useEffect(() => {
    setCursors([null]);
    load(null);
    return () => {
      request.current += 1;
    };
  }, [load]);

  const current = cursors[cursors.length - 1];
  useChanges(['pieces', 'comptes', 'journaux'], () => load(current));
  return {
    ...state,
    page: cursors.length,
    hasNext: state.status === 'ready' && state.suivant !== null,
    hasPrevious: cursors.length > 1,
    next: () => {
      if (!state.suivant) return;
      setCursors([...cursors, state.suivant]);
      load(state.suivant);
    },
    previous: () => {
      if (cursors.length < 2) return;
      const back = cursors.slice(0, -1);
      setCursors(back);
      load(back[back.length - 1]);
    },
    reload: () => load(current),
  };
}
