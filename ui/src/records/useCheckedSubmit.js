import { useRef, useState } from 'preact/hooks';
import { saveErrorMessage } from './saveErrors.js';

/**
 * Hook: a form's submission that checks the fields on the page first, then
 * asks the core. `check()` returns { error } or what `send(checked)` needs;
 * `send` returns the core's answer (a promise), handed to
 * `done(answer, checked)`. Returns { submit, saving, error }: `submit` is the
 * form's submit handler; a refusal, the page's text or the core's, is in
 * `error` and the form keeps its fields. A second submission while one is
 * under way is ignored, even one made before the page redraws (a double
 * click).
 */
export function useCheckedSubmit({ check, send, done }) {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState(null);
  const underWay = useRef(false);
  const submit = async (event) => {
    event.preventDefault();
    if (underWay.current) return;
    const checked = check();
    if (checked.error) {
      setError(checked.error);
      return;
    }
    underWay.current = true;
    setSaving(true);
    setError(null);
    let answer;
    try {
      answer = await send(checked);
    } catch (failure) {
      underWay.current = false;
      setSaving(false);
      setError(saveErrorMessage(failure));
      return;
    }
    // Saving ends before `done`, which often closes the form.
    underWay.current = false;
    setSaving(false);
    done(answer, checked);
  };
  return { submit, saving, error };
}
