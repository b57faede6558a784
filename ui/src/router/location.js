// The page's address as state: read it, change it, follow it.
// Navigation stays inside the document (history API); the core serves the
// same document for every route, so a reload at any path works too.
import { useEffect, useState } from 'preact/hooks';

// Fired on the window after the page itself changed the address; history
// changes made by the page send no popstate.
const NAVIGATED = 'tamarel:navigated';

/** The current path of the address, without query or fragment. */
export function currentPath() {
  return window.location.pathname;
}

/**
 * Goes to `path` without loading the document again. Going to the path
 * already shown replaces the history entry instead of adding one, so the
 * back button never steps through copies of one page.
 */
export function navigate(path) {
  if (path === currentPath()) window.history.replaceState(null, '', path);
  else window.history.pushState(null, '', path);
  window.dispatchEvent(new Event(NAVIGATED));
}

/**
 * True for a click that a link should handle itself: primary button, no
 * modifier key, not already handled. Other clicks keep the browser's meaning.
 */
export function isPlainPrimaryClick(event) {
  return event.button === 0 && !event.defaultPrevented
    && !event.metaKey && !event.altKey && !event.ctrlKey && !event.shiftKey;
}

/** Hook: the current path, updated on navigation and on back/forward. */
export function useLocationPath() {
  const [path, setPath] = useState(currentPath);
  useEffect(() => {
    const update = () => setPath(currentPath());
    window.addEventListener('popstate', update);
    window.addEventListener(NAVIGATED, update);
    return () => {
      window.removeEventListener('popstate', update);
      window.removeEventListener(NAVIGATED, update);
    };
  }, []);
  return path;
}
