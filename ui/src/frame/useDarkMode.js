import { useEffect, useState } from 'preact/hooks';
import { applyDarkMode, readStoredDarkMode } from './theme.js';

/**
 * Hook: the theme choice read from local storage at start, stored and
 * applied to the body after the first render and after every change.
 * Returns [darkMode, toggleDarkMode].
 */
export function useDarkMode() {
  const [darkMode, setDarkMode] = useState(readStoredDarkMode);
  useEffect(() => applyDarkMode(darkMode), [darkMode]);
  return [darkMode, () => setDarkMode((value) => !value)];
}
