import { invokeCommand } from '../bridge/ipc.js';

/** Shown from the click until the core answers (the dialog, then the writing). */
export const EXPORT_IN_PROGRESS = 'Export en cours…';

/**
 * Asks the core to export a report (it asks where to save with the system's
 * dialog). Resolves with a message for the page: the path written, nothing
 * when the user cancelled; rejects with the core's text.
 */
export async function exportReport(args) {
  const path = await invokeCommand('exporter_rapport', args);
  return path ? `Rapport enregistré : ${path}` : '';
}
