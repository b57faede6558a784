// What Tab moves through inside a dialog, and where the focus goes on opening.

const FOCUSABLE = 'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), '
  + 'select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';
const FIELD = 'input:not([disabled]):not([type="hidden"]):not([readonly]), select:not([disabled]), textarea:not([disabled]):not([readonly])';

/** The controls of `root` that Tab reaches, in document order. */
export function focusables(root) {
  return [...root.querySelectorAll(FOCUSABLE)];
}

/** The first field of `root` a user types in, else its first control, else null. */
export function firstField(root) {
  return root.querySelector(FIELD) ?? focusables(root)[0] ?? null;
}

/**
 * The control that Tab (Shift+Tab when `backwards`) should reach from the
 * focused `active` so that the focus stays in `root`, or null when the
 * browser's own move already stays inside.
 */
export function wrappedFocus(root, active, backwards) {
  const all = focusables(root);
  if (all.length === 0) return root;
  const first = all[0];
  const last = all[all.length - 1];
  if (!root.contains(active)) return backwards ? last : first;
  if (backwards && active === first) return last;
  if (!backwards && active === last) return first;
  return null;
}
