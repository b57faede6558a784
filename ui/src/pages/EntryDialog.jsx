import { Dialog } from '../dialog/Dialog.jsx';
import { useShownError } from '../dialog/useShownError.js';

/**
 * The modal form shared by the entry dialogs, with the behaviour of every
 * dialog (dialog/Dialog.jsx: focus, Tab, Escape, the overlay that asks
 * before typed data is lost). Takes `title`, the form's `onSubmit`,
 * `onClose`, `saving`, the `error` text to show (or null: it is hidden as
 * soon as the user edits, shown again by the next submission), the fields as
 * children and `submitText` (the submit button's text, "Enregistrer" unless
 * given).
 */
export function EntryDialog({ title, onSubmit, onClose, saving, error, children, submitText = 'Enregistrer' }) {
  const message = useShownError(error);
  const submit = (event) => {
    message.submitted();
    onSubmit(event);
  };
  return (
    <Dialog label={title} onClose={onClose} onEdit={message.edited}>
      <h3>{title}</h3>
      <form onSubmit={submit} noValidate>
        {children}
        {message.shown && <p class="form-error" role="alert">{message.shown}</p>}
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onClose}>Annuler</button>
          <button type="submit" class="btn btn-success" disabled={saving}>{submitText}</button>
        </div>
      </form>
    </Dialog>
  );
}
