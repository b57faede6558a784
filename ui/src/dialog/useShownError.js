import { useState } from 'preact/hooks';

/**
 * Hook: a form's message as it should be shown: the `error` of the last
 * submission until the user edits a field (its cause may then be fixed),
 * again after the next submission. Returns { shown, edited, submitted }:
 * call `edited()` on every edit and `submitted()` on every submission.
 */
export function useShownError(error) {
  const [editedSinceSubmit, setEdited] = useState(false);
  return {
    shown: editedSinceSubmit ? null : error,
    edited: () => setEdited(true),
    submitted: () => setEdited(false),
  };
}
