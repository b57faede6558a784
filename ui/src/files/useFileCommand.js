import { useState } from 'preact/hooks';
import { outcomeMessage, runFileCommand } from './fileCommand.js';

/**
 * Hook: one file command at a time. Returns { busy, message, run }: `run`
 * calls `command` with `args` (ignored while one runs), sets `message` from
 * its outcome with `doneText` (see outcomeMessage) and resolves with the
 * outcome. While the command runs (the dialog, then the core's copy or
 * writing on its worker), `message` is { progress: true, text: progressText }.
 */
export function useFileCommand(command, doneText, progressText) {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState(null);
  const run = async (args) => {
    if (busy) return null;
    setBusy(true);
    setMessage(null);
    const outcome = await runFileCommand(command, args);
    setBusy(false);
    setMessage(outcomeMessage(outcome, doneText));
    return outcome;
  };
  const shown = busy && progressText ? { progress: true, text: progressText } : message;
  return { busy, message: shown, run };
}
