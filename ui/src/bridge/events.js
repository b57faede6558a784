// Page-side helpers of the core's event channel and process service.
// All listeners and emits are global (no window label): the page has one
// window and wants the core's events whatever their source.

import { invokeCommand, registerCallback } from './ipc.js';

/** Sends one request to the core's "Event" service; resolves with its answer. */
function eventRequest(message) {
  return invokeCommand('core', { __coreModule: 'Event', message });
}

/**
 * Stops the listener `eventId` of `event`.
 * Resolves with null once the core has removed it (also when it was unknown);
 * rejects with the core's error text.
 */
export async function unlisten(event, eventId) {
  // Always a promise, even from a core double that answers nothing: callers
  // ignore its failure with .catch, often from an unmount's clean-up.
  return eventRequest({ cmd: 'unlisten', event, eventId });
}

/**
 * Listens to `event`; `handler` receives each delivered event object
 * ({event, windowLabel, payload, id}) and a function that drops the page
 * callback. Resolves with { eventId, dropHandler }; rejects with the core's
 * error text (for instance an invalid event name), the callback then dropped.
 */
async function register(event, handler) {
  const handlerId = registerCallback((delivered) => handler(delivered, dropHandler), false);
  function dropHandler() {
    delete window[`_${handlerId}`];
  }
  try {
    const eventId = await eventRequest({ cmd: 'listen', event, windowLabel: null, handler: handlerId });
    return { eventId, dropHandler };
  } catch (error) {
    dropHandler();
    throw error;
  }
}

/**
 * Listens to every delivery of `event`; `handler` receives the delivered
 * event object ({event, windowLabel, payload, id}).
 * Resolves with a function that stops listening (it drops the page callback
 * and resolves when the core has removed the listener); rejects with the
 * core's error text.
 */
export async function listen(event, handler) {
  const { eventId, dropHandler } = await register(event, (delivered) => handler(delivered));
  return () => {
    dropHandler();
    return unlisten(event, eventId);
  };
}

/**
 * Listens to the first delivery of `event` only: `handler` runs once, then
 * the listener asks the core to remove it by the id the event carries (a
 * failure of that request is ignored). Resolves like `listen`.
 */
export async function listenOnce(event, handler) {
  let handled = false;
  const stopOnce = (delivered, dropHandler) => {
    if (handled) return;
    handled = true;
    dropHandler();
    handler(delivered);
    unlisten(event, delivered.id).catch(() => {});
  };
  const { eventId, dropHandler } = await register(event, stopOnce);
  return () => {
    dropHandler();
    return unlisten(event, eventId);
  };
}

/** Emits `event` without payload to the core and every window; resolves with null. */
export function emit(event) {
  return eventRequest({ cmd: 'emit', event, windowLabel: null });
}

/**
 * Asks the core's "Process" service to restart the application.
 * This program has no such service, so the promise rejects with the core's
 * unknown-service text; callers treat that as a failed update.
 */
export function relaunch() {
  return invokeCommand('core', { __coreModule: 'Process', message: { cmd: 'relaunch' } });
}
