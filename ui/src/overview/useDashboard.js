import { useCallback, useEffect, useState } from 'preact/hooks';
import { invokeCommand } from '../bridge/ipc.js';
import { useChanges } from '../records/useChanges.js';

// The tables whose changes move the dashboard's figures.
export const DASHBOARD_TABLES = ['pieces', 'ecritures', 'articles', 'achats', 'ventes', 'mouvements'];

/**
 * Hook: the core's `tableau_de_bord` for today, read when the page mounts
 * and again whenever the books change on another workstation.
 * Returns { answer, error }: answer null until the first reading, error
 * the core's text of the last failed reading (or null).
 */
export function useDashboard() {
  const [state, setState] = useState({ answer: null, error: null });
  const load = useCallback(() => {
    invokeCommand('tableau_de_bord').then(
      (answer) => setState({ answer, error: null }),
      (error) => setState((previous) => ({ answer: previous.answer, error: String(error) })),
    );
  }, []);
  useEffect(load, [load]);
  useChanges(DASHBOARD_TABLES, load);
  return state;
}
