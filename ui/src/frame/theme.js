// The theme choice and where it lasts: local storage under "darkMode"
// (JSON text of a boolean) and the body class "dark-mode".

export const THEME_KEY = 'darkMode';

/**
 * Reads the stored choice: true only for a stored JSON true. A missing,
 * empty or unreadable entry (the page never writes one) means light.
 */
export function readStoredDarkMode(storage = window.localStorage) {
  const stored = storage.getItem(THEME_KEY);
  if (!stored) return false;
  try {
    return JSON.parse(stored) === true;
  } catch {
    return false;
  }
}

/** Stores `darkMode` and puts the body's class in line with it. */
export function applyDarkMode(darkMode, storage = window.localStorage, body = document.body) {
  storage.setItem(THEME_KEY, JSON.stringify(darkMode));
  body.classList.toggle('dark-mode', darkMode);
}
