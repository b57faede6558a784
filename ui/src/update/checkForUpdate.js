// One update check, asked of the core through the event channel.
import * as bridgeEvents from '../bridge/events.js';
import { createEventWait, readStatus } from './eventWait.js';
import { UPDATE, UPDATE_AVAILABLE, UPDATE_STATUS } from './eventNames.js';

/**
 * Registers a one-shot `core://update-available` listener and a
 * `core://update-status` listener, then emits `core://update`: three
 * requests sent in that order without waiting for their replies.
 * Resolves with { found: true, manifest } on an update-available event (the
 * manifest is its payload, possibly null) or { found: false } on the status
 * "UPTODATE"; rejects with the error of the first status that carries one.
 * Other statuses are ignored. When it settles its listeners are removed.
 * A request that fails rejects the check with the core's text instead of
 * leaving it pending forever. `events` is the event channel (for tests).
 */
export function checkForUpdate(events = bridgeEvents) {
  return new Promise((resolve, reject) => {
    const wait = createEventWait(resolve, reject);
    events.listenOnce(UPDATE_AVAILABLE, (delivered) => {
      wait.resolve({ found: true, manifest: delivered?.payload ?? null }, UPDATE_AVAILABLE);
    }).then(wait.keep(UPDATE_AVAILABLE), wait.reject);
    events.listen(UPDATE_STATUS, (delivered) => {
      const { status, error } = readStatus(delivered);
      if (error) wait.reject(error);
      else if (status === 'UPTODATE') wait.resolve({ found: false });
    }).then(wait.keep(UPDATE_STATUS), wait.reject);
    events.emit(UPDATE).catch(wait.reject);
  });
}
