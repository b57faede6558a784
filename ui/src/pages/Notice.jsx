/** A notice after a change, with its close button. Takes the `text` and `onClose()`. */
export function Notice({ text, onClose }) {
  return (
    <p class="notice" role="status">
      {text}
      <button type="button" class="link-button" aria-label="Fermer le message" onClick={onClose}>×</button>
    </p>
  );
}
