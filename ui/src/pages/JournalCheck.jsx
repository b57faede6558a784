import { useState } from 'preact/hooks';
import { ShieldCheck } from 'lucide-preact';
import { invokeCommand } from '../bridge/ipc.js';
import { checkFindings } from '../ledger/journalCheck.js';

/**
 * The "Vérifier le journal" button of the general journal and what the
 * check found: the chain, the balance of validated vouchers, the daily
 * balances, the numbering and the journal's anchored end.
 */
export function JournalCheck() {
  const [result, setResult] = useState(null); // null, { error } or checkFindings(...)
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    setResult(null);
    try {
      setResult(checkFindings(await invokeCommand('verifier_journal')));
    } catch (error) {
      setResult({ error: String(error) });
    }
    setBusy(false);
  };
  return (
    <div class="journal-check">
      <button type="button" class="btn" onClick={run} disabled={busy}>
        <ShieldCheck size={16} class="btn-icon" />
        Vérifier le journal
      </button>
      {result?.error && <p class="form-error" role="alert">{result.error}</p>}
      {result && !result.error && (
        <div class={result.ok ? 'notice' : 'form-error'} role={result.ok ? 'status' : 'alert'}>
          <p>{result.summary}</p>
          {result.findings.length > 0 && (
            <ul>
              {result.findings.map((finding) => <li key={finding}>{finding}</li>)}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
