import { useEffect, useReducer } from 'preact/hooks';
import * as events from '../bridge/events.js';
import { DOWNLOAD_PROGRESS, UPDATE_STATUS } from './eventNames.js';
import { NO_DOWNLOAD, downloadProgress } from './downloadProgress.js';

/**
 * Hook: follows every download of an update, whichever flow started it,
 * from the moment the page is mounted. Returns [state, dispatch] of the
 * `downloadProgress` reducer (dispatch({ type: 'reset' }) hides it).
 */
export function useDownloadProgress() {
  const [state, dispatch] = useReducer(downloadProgress, NO_DOWNLOAD);
  useEffect(() => {
    const stops = [];
    let active = true;
    const keep = (stop) => (active ? stops.push(stop) : stop().catch(() => {}));
    const unavailable = (error) => console.error('Suivi du téléchargement indisponible:', error);
    events.listen(DOWNLOAD_PROGRESS, (e) => dispatch({ type: 'chunk', payload: e.payload })).then(keep, unavailable);
    events.listen(UPDATE_STATUS, (e) => dispatch({ type: 'status', payload: e.payload })).then(keep, unavailable);
    return () => {
      active = false;
      stops.forEach((stop) => stop().catch(() => {}));
    };
  }, []);
  return [state, dispatch];
}
