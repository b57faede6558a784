// The page's side of the commands that go through a native file dialog
// (sauvegarder_base, restaurer_base, exporter_liste): each answers with the
// chosen path, null when the user cancelled, or rejects with a French text.
import { invokeCommand } from '../bridge/ipc.js';

/**
 * Runs `command` with `args` and sorts its answer into
 * { status: 'done', path } | { status: 'cancelled' } | { status: 'failed', error }.
 * Never rejects.
 */
export async function runFileCommand(command, args = {}) {
  try {
    const path = await invokeCommand(command, args);
    return path == null ? { status: 'cancelled' } : { status: 'done', path };
  } catch (error) {
    return { status: 'failed', error: String(error) };
  }
}

/**
 * The line to show for an outcome of runFileCommand: { ok, text } with
 * `doneText` followed by the path for a success, the error text for a
 * failure; null for a cancelled dialog (nothing happened, nothing to say).
 */
export function outcomeMessage(outcome, doneText) {
  if (outcome.status === 'done') return { ok: true, text: `${doneText} : ${outcome.path}` };
  if (outcome.status === 'failed') return { ok: false, text: outcome.error };
  return null;
}

/** A file size in French units: "512 o", "12,5 Ko", "3,2 Mo". */
export function formatSize(bytes) {
  if (bytes < 1024) return `${bytes} o`;
  const units = ['Ko', 'Mo', 'Go'];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toLocaleString('fr-FR', { maximumFractionDigits: 1 })} ${units[unit]}`;
}
