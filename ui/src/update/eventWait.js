// Bookkeeping shared by the waits on update events: the listeners a wait
// registered are removed when it settles, and it settles only once.

/** Calls `stop` and ignores its failure: a listener left behind is harmless. */
function stopQuietly(stop) {
  Promise.resolve().then(stop).catch(() => {});
}

/**
 * Takes a promise's `resolve` and `reject`; returns:
 * - keep(name): the function to hand a listener's stop function to (a late
 *   registration after settling is stopped at once);
 * - resolve(value, keepListening): settles and stops every listener except
 *   the one named `keepListening` (a one-shot listener that removes itself);
 * - reject(error): settles and stops every listener.
 */
export function createEventWait(resolve, reject) {
  const stops = new Map();
  let settled = false;
  const finish = (except) => {
    settled = true;
    for (const [name, stop] of stops) if (name !== except) stopQuietly(stop);
    stops.clear();
  };
  return {
    keep: (name) => (stop) => {
      if (settled) stopQuietly(stop);
      else stops.set(name, stop);
    },
    resolve: (value, keepListening) => {
      if (settled) return;
      finish(keepListening);
      resolve(value);
    },
    reject: (error) => {
      if (settled) return;
      finish();
      reject(error);
    },
  };
}

/** Reads a status event's payload: { status, error }, error null when missing or empty. */
export function readStatus(delivered) {
  const payload = delivered?.payload ?? {};
  return { status: payload.status, error: payload.error || null };
}
