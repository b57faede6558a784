import { useState } from 'preact/hooks';
import { saveRecord } from './saveRecord.js';

/**
 * Hook: the submission of an entry dialog. `kind` is { command, key,
 * validate }; `onSaved` runs once the core stored the record.
 * Returns { submit, saving, error }: `submit` is the form's submit handler
 * (no reload of the document); `error` is the text to show, null if none.
 * A second submission while one is under way is ignored.
 */
export function useSave(kind, form, onSaved) {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState(null);
  const submit = async (event) => {
    event.preventDefault();
    if (saving) return;
    setSaving(true);
    setError(null);
    const result = await saveRecord(kind, form);
    setSaving(false);
    if (result.error) setError(result.error);
    else onSaved();
  };
  return { submit, saving, error };
}
