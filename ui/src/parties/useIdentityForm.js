import { useEffect, useRef, useState } from 'preact/hooks';
import { invokeCommand } from '../bridge/ipc.js';
import { useAction } from '../trade/useCommandData.js';
import { emptyIdentityForm, readIdentityForm } from './identityForm.js';

/**
 * Hook: the identity form filled from the books (get_identite_entreprise)
 * and its saving. Returns { form, setForm, loaded, missing, save, saving,
 * error, saved }: `missing` is true once the books answered that no
 * identity was ever set (false while they cannot be read); `save()` checks the form, sends it and resolves with the stored
 * identity or null (the reason then in `error`); `saved` is true after a
 * save until the form changes.
 */
export function useIdentityForm() {
  const [form, setFormState] = useState(() => emptyIdentityForm());
  const [loaded, setLoaded] = useState(false);
  const [missing, setMissing] = useState(false);
  const [checkError, setCheckError] = useState(null);
  const [saved, setSaved] = useState(false);
  const action = useAction();
  // What the user typed before the books answered is kept: the answer fills
  // an untouched form only.
  const touched = useRef(false);
  useEffect(() => {
    let live = true;
    invokeCommand('get_identite_entreprise').then(
      (identity) => {
        if (!live) return;
        setFormState((current) => (touched.current ? current : emptyIdentityForm(identity)));
        setMissing(identity === null);
        setLoaded(true);
      },
      () => live && setLoaded(true),
    );
    return () => { live = false; };
  }, []);
  const setForm = (update) => {
    touched.current = true;
    setSaved(false);
    setFormState(update);
  };
  const save = async () => {
    const read = readIdentityForm(form);
    setCheckError(read.error ?? null);
    if (read.error) return null;
    const stored = await action.run('set_identite_entreprise', { identite: read.identite });
    setSaved(stored !== null);
    return stored;
  };
  return { form, setForm, loaded, missing, save, saving: action.busy, error: checkError ?? action.error, saved };
}
