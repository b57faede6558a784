import { useCallback, useEffect, useState } from 'preact/hooks';
import { invokeCommand } from '../bridge/ipc.js';
import { isoDay } from '../format/format.js';
import { useChanges } from '../records/useChanges.js';
import { useAvailableUpdate } from '../update/availableUpdate.js';
import { notificationEntries } from './notificationEntries.js';
import { DASHBOARD_TABLES } from './useDashboard.js';

/**
 * Hook: the bell's entries (overview/notificationEntries.js), read from the
 * core at mount, on each `refreshKey` change (the page shown, the menu
 * opened), when the window gets the focus back and when the books change
 * on another workstation. A failed
 * reading keeps the entries of the last one; the copies are unknown (no
 * entry) where the core keeps none, as on a shared server.
 */
export function useNotifications(refreshKey) {
  const [books, setBooks] = useState(null);
  const [copies, setCopies] = useState(null);
  const update = useAvailableUpdate();
  const load = useCallback(() => {
    invokeCommand('notifications').then(setBooks, () => {});
    invokeCommand('lister_sauvegardes').then(setCopies, () => setCopies(null));
  }, []);
  useEffect(load, [load, refreshKey]);
  // Back to the window after a while: what waits may have changed.
  useEffect(() => {
    window.addEventListener('focus', load);
    return () => window.removeEventListener('focus', load);
  }, [load]);
  useChanges(DASHBOARD_TABLES, load);
  return notificationEntries({ books, update, copies, today: isoDay() });
}
