import { invokeCommand } from '../bridge/ipc.js';
import { showToast } from '../dialog/toast.js';
import { useCheckedSubmit } from './useCheckedSubmit.js';

/**
 * Hook: the submission of an entry dialog. `kind` is { command, key,
 * validate, confirm }; `onSaved` runs once the core stored the record, after
 * the confirmation `confirm(record, answer)` (a sentence naming what was
 * recorded) is shown. `prepare(record)`, if given, runs first within the
 * same guarded submission (a refusal it throws is shown like the core's).
 * Returns { submit, saving, error } as useCheckedSubmit does: a second
 * submission while one is under way is ignored.
 */
export function useSave(kind, form, onSaved, prepare = null) {
  return useCheckedSubmit({
    check: () => kind.validate(form),
    send: async ({ record }) => {
      if (prepare) await prepare(record);
      return invokeCommand(kind.command, { [kind.key]: record });
    },
    done: (answer, { record }) => {
      if (kind.confirm) showToast(kind.confirm(record, answer));
      onSaved();
    },
  });
}
