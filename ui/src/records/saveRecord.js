// Saving one record from an entry dialog: check, send, explain a refusal.
import { invokeCommand } from '../bridge/ipc.js';
import { saveErrorMessage } from './saveErrors.js';

/**
 * Checks `form` with `validate` and, when it passes, sends the record to the
 * core command `command` under the argument key `key`.
 * Resolves with { ok: true, record, answer } once the core stored it, or { error } with the
 * text for the user: the check's sentence (the core is not called) or the
 * core's refusal. Never rejects.
 */
export async function saveRecord({ command, key, validate }, form) {
  const { record, error } = validate(form);
  if (error) return { error };
  try {
    const answer = await invokeCommand(command, { [key]: record });
    return { ok: true, record, answer };
  } catch (failure) {
    return { error: saveErrorMessage(failure) };
  }
}
