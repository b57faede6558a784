// The dialogs open at once, the last opened on top: keys go to the top one
// only, so that Escape in a dialog opened over another closes that one alone.

const open = [];

/** Puts `id` on top; returns the function that takes it off. */
export function pushDialog(id) {
  open.push(id);
  return () => {
    const at = open.lastIndexOf(id);
    if (at >= 0) open.splice(at, 1);
  };
}

/** Whether `id` is the dialog on top. */
export function isTopDialog(id) {
  return open.length > 0 && open[open.length - 1] === id;
}
