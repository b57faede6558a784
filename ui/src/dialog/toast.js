// The short confirmations that follow a save: any part of the page says
// what was recorded, the frame shows it for a few seconds.

/** How long a confirmation stays on screen. */
export const TOAST_MS = 4000;

const listeners = new Set();
let lastId = 0;

/** Shows `text` (a French sentence naming what was recorded). */
export function showToast(text) {
  lastId += 1;
  const toast = { id: lastId, text };
  for (const listener of listeners) listener(toast);
}

/** Calls `listener({id, text})` for each confirmation; returns the unsubscribe function. */
export function onToast(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
