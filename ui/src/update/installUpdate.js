// Installation of the update found, asked of the core through the event channel.
import * as bridgeEvents from '../bridge/events.js';
import { createEventWait, readStatus } from './eventWait.js';
import { UPDATE_INSTALL, UPDATE_STATUS } from './eventNames.js';

/**
 * Registers a `core://update-status` listener, then emits
 * `core://update-install` without waiting for the first reply.
 * Resolves on the status "DONE"; rejects with the error of the first status
 * that carries one, or with the core's text when a request fails. Other
 * statuses (PENDING, DOWNLOADED) are ignored. The listener is removed when
 * it settles. `events` is the event channel (for tests).
 */
export function installUpdate(events = bridgeEvents) {
  return new Promise((resolve, reject) => {
    const wait = createEventWait(resolve, reject);
    events.listen(UPDATE_STATUS, (delivered) => {
      const { status, error } = readStatus(delivered);
      if (error) wait.reject(error);
      else if (status === 'DONE') wait.resolve();
    }).then(wait.keep(UPDATE_STATUS), wait.reject);
    events.emit(UPDATE_INSTALL).catch(wait.reject);
  });
}
