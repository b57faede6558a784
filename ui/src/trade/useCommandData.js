import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useChanges } from '../records/useChanges.js';
import { invokeCommand } from '../bridge/ipc.js';

/**
 * Hook: what the core command `command` answers to `args` (an object whose
 * content, as JSON, decides when to ask again), loaded at once and again on
 * `reload()`. Returns { status: 'loading' | 'ready' | 'error', data, error,
 * reload }; `data` is `empty` until the first answer.
 */
export function useCommandData(command, args, empty = []) {
  const [state, setState] = useState({ status: 'loading', data: empty, error: null });
  const mounted = useRef(true);
  const key = JSON.stringify(args ?? {});
  const reload = useCallback(() => {
    const show = (next) => mounted.current && setState(next);
    return invokeCommand(command, JSON.parse(key)).then(
      (data) => show({ status: 'ready', data, error: null }),
      (error) => show({ status: 'error', data: empty, error: String(error) }),
    );
  }, [command, key]);
  useEffect(() => {
    mounted.current = true;
    reload();
    return () => {
      mounted.current = false;
    };
  }, [reload]);
  useChanges(['*'], reload);
  return { ...state, reload };
}

/**
 * Hook: one action sent to the core at a time. `run(command, args)`
 * resolves with the answer, or with null after a refusal, whose French text
 * is then in `error`. A second `run` while one is under way resolves with
 * null at once, even one made before the page redraws (a double click).
 * Returns { run, busy, error, clear }.
 */
export function useAction() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState(null);
  const underWay = useRef(false);
  const run = async (command, args) => {
    if (underWay.current) return null;
    underWay.current = true;
    setBusy(true);
    setError(null);
    try {
      return await invokeCommand(command, args);
    } catch (failure) {
      setError(typeof failure === 'string' ? failure : String(failure?.message ?? failure));
      return null;
    } finally {
      underWay.current = false;
      setBusy(false);
    }
  };
  return { run, busy, error, clear: () => setError(null) };
}
