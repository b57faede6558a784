/**
 * The modal form shared by the three entry dialogs: a dimmed overlay over
 * the window holding the dialog. A click on the overlay closes it; a click
 * inside does not reach the overlay (a press inside released over the
 * overlay is a click on the overlay, so it closes too).
 * Takes `title`, the form's `onSubmit`, `onClose`, `saving`, the `error`
 * text to show (or null), the fields as children and `submitText` (the
 * submit button's text, "Enregistrer" unless given).
 */
export function EntryDialog({ title, onSubmit, onClose, saving, error, children, submitText = 'Enregistrer' }) {
  return (
    <div class="modal-overlay" onClick={onClose}>
      <div class="modal" onClick={(event) => event.stopPropagation()}>
        <h3>{title}</h3>
        <form onSubmit={onSubmit} noValidate>
          {children}
          {error && <p class="form-error" role="alert">{error}</p>}
          <div class="modal-actions">
            <button type="button" class="btn" onClick={onClose}>Annuler</button>
            <button type="submit" class="btn btn-success" disabled={saving}>{submitText}</button>
          </div>
        </form>
      </div>
    </div>
  );
}
