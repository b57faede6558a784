/**
 * A modal message: the text and an "OK" button, above everything else.
 * It stays until the user presses "OK" (takes `text` and `onClose`).
 */
export function MessageBox({ text, onClose }) {
  return (
    <div class="message-box-overlay">
      <div class="message-box" role="alertdialog" aria-modal="true">
        <p>{text}</p>
        <div class="message-box-actions">
          <button class="btn btn-primary" onClick={onClose} autoFocus>OK</button>
        </div>
      </div>
    </div>
  );
}
