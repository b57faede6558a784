import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useChanges } from '../records/useChanges.js';
import { invokeCommand } from '../bridge/ipc.js';

/**
 * Hook: the answer of `command` with `args` (loaded again when either
 * changes or on `reload()`). Returns { status: 'loading' | 'ready' | 'error',
 * data, error, reload }.
 */
export function useReport(command, args) {
  const [state, setState] = useState({ status: 'loading', data: null, error: null });
  const key = JSON.stringify([command, args]);
  const latest = useRef(key);
  const reload = useCallback(() => {
    latest.current = key;
    setState((s) => ({ ...s, status: 'loading' }));
    const show = (next) => latest.current === key && setState(next);
    return invokeCommand(command, args).then(
      (data) => show({ status: 'ready', data, error: null }),
      (error) => show({ status: 'error', data: null, error: String(error) }),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  useEffect(() => {
    reload();
    return () => { latest.current = null; };
  }, [reload]);
  useChanges(['*'], reload);
  return { ...state, reload };
}
