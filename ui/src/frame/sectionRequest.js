// Going to a page and to one part of it ("the drafts of Comptabilité"):
// the page reads the part asked for when it mounts, or at once when it is
// already on screen. Routes stay the five of the sidebar.
import { useEffect, useState } from 'preact/hooks';
import { navigate } from '../router/location.js';

const pending = new Map();
const listeners = new Map();

/** Goes to `path` and asks its page for `section` (if any). */
export function goToSection(path, section) {
  if (section) {
    pending.set(path, section);
    listeners.get(path)?.(section);
  }
  navigate(path);
}

/** The section asked for `path`, once (then forgotten). */
export function takeSection(path) {
  const section = pending.get(path);
  pending.delete(path);
  return section;
}

/**
 * Hook for a page at `path`: [section, setSection], starting on the section
 * asked for, else `fallback`, and following later requests while shown.
 */
export function useSection(path, fallback) {
  const [section, setSection] = useState(() => takeSection(path) ?? fallback);
  useEffect(() => {
    const follow = (asked) => {
      pending.delete(path);
      setSection(asked);
    };
    listeners.set(path, follow);
    return () => {
      if (listeners.get(path) === follow) listeners.delete(path);
    };
  }, [path]);
  return [section, setSection];
}
