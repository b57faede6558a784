import { useState } from 'preact/hooks';

/**
 * Hook: the texts of a form, starting from `initial()`.
 * Returns [form, bind]; bind(key) gives the `value` and the change handlers
 * of the control that edits form[key] (text fields, lists and areas alike).
 */
export function useForm(initial) {
  const [form, setForm] = useState(initial);
  const bind = (key) => {
    const update = (event) => {
      const { value } = event.currentTarget;
      setForm((current) => ({ ...current, [key]: value }));
    };
    return { value: form[key], onInput: update, onChange: update };
  };
  return [form, bind];
}
