// The update the core announced, shared between the update notification
// (which learns of it) and the bell (which lists it and can show its card
// again after "Plus tard").
import { useEffect, useState } from 'preact/hooks';

let announced = null;
const listeners = new Set();
const showRequests = new Set();

/** Records `update` ({ version, notes }) as available and tells the listeners. */
export function announceUpdate(update) {
  announced = update;
  for (const listener of [...listeners]) listener(update);
}

/** Hook: the announced update, or null. */
export function useAvailableUpdate() {
  const [update, setUpdate] = useState(announced);
  useEffect(() => {
    listeners.add(setUpdate);
    setUpdate(announced);
    return () => listeners.delete(setUpdate);
  }, []);
  return update;
}

/** Asks the update notification to show its card again. */
export function askToShowUpdate() {
  for (const show of [...showRequests]) show();
}

/** Runs `show` on each askToShowUpdate(); returns the unsubscription. */
export function onShowUpdateAsked(show) {
  showRequests.add(show);
  return () => showRequests.delete(show);
}

/** Forgets the announced update (tests). */
export function forgetUpdate() {
  announced = null;
}
