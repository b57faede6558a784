import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { TABLES_OF_COMMAND, useChanges } from './useChanges.js';
import { invokeCommand } from '../bridge/ipc.js';

/**
 * Hook: the rows that the core command `command` lists (get_articles, …),
 * loaded when the page is created and again on `reload()`.
 * Returns { status: 'loading' | 'ready' | 'error', rows, error, reload };
 * on 'error', `error` is the core's text and `rows` is empty.
 */
export function useRecordList(command) {
  const [list, setList] = useState({ status: 'loading', rows: [], error: null });
  const mounted = useRef(true);
  const reload = useCallback(() => {
    const show = (next) => mounted.current && setList(next);
    return invokeCommand(command).then(
      (rows) => show(Array.isArray(rows)
        ? { status: 'ready', rows, error: null }
        : { status: 'error', rows: [], error: `Réponse inattendue de ${command}` }),
      (error) => show({ status: 'error', rows: [], error: String(error) }),
    );
  }, [command]);
  useEffect(() => {
    mounted.current = true;
    reload();
    return () => {
      mounted.current = false;
    };
  }, [reload]);
  useChanges(TABLES_OF_COMMAND[command] ?? ['*'], reload);
  return { ...list, reload };
}
