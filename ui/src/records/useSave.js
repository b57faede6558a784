import { useRef, useState } from 'preact/hooks';
import { showToast } from '../dialog/toast.js';
import { saveRecord } from './saveRecord.js';

/**
 * Hook: the submission of an entry dialog. `kind` is { command, key,
 * validate, confirm }; `onSaved` runs once the core stored the record, after
 * the confirmation `confirm(record, answer)` (a sentence naming what was
 * recorded) is shown.
 * Returns { submit, saving, error }: `submit` is the form's submit handler
 * (no reload of the document); `error` is the text to show, null if none.
 * A second submission while one is under way is ignored, even one made
 * before the page redraws (a double click).
 */
export function useSave(kind, form, onSaved) {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState(null);
  const underWay = useRef(false);
  const submit = async (event) => {
    event.preventDefault();
    if (underWay.current) return;
    underWay.current = true;
    setSaving(true);
    setError(null);
    const result = await saveRecord(kind, form);
    underWay.current = false;
    setSaving(false);
    if (result.error) {
      setError(result.error);
      return;
    }
    if (kind.confirm) showToast(kind.confirm(result.record, result.answer));
    onSaved();
  };
  return { submit, saving, error };
}
