import { useEffect } from 'preact/hooks';

export const FIRST_CHECK_MS = 3000;
export const CHECK_EVERY_MS = 3600000;

/**
 * Hook: runs `check` 3 s after mounting and then every hour (both timers
 * start at the mount), until unmounted. A check does not wait for the last.
 */
export function useUpdateSchedule(check) {
  useEffect(() => {
    const first = setTimeout(check, FIRST_CHECK_MS);
    const hourly = setInterval(check, CHECK_EVERY_MS);
    return () => {
      clearTimeout(first);
      clearInterval(hourly);
    };
  }, [check]);
}
