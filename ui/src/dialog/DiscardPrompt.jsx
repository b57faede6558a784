import { useEffect, useRef } from 'preact/hooks';

/** The question asked before typed data is thrown away. */
export const DISCARD_QUESTION = 'Abandonner la saisie ?';

/**
 * Asks DISCARD_QUESTION above the dialog: "Abandonner" runs `onDiscard`,
 * "Continuer la saisie" (focused, so that Enter keeps the data) runs `onStay`.
 */
export function DiscardPrompt({ onDiscard, onStay, promptRef }) {
  const stay = useRef(null);
  useEffect(() => stay.current?.focus(), []);
  return (
    <div class="discard-overlay">
      <div class="discard-prompt" role="alertdialog" aria-label={DISCARD_QUESTION} ref={promptRef}>
        <p>{DISCARD_QUESTION}</p>
        <p class="muted">Ce que vous avez saisi dans cette fenêtre sera perdu.</p>
        <div class="modal-actions">
          <button type="button" class="btn btn-danger" onClick={onDiscard}>Abandonner</button>
          <button type="button" class="btn btn-primary" ref={stay} onClick={onStay}>Continuer la saisie</button>
        </div>
      </div>
    </div>
  );
}
