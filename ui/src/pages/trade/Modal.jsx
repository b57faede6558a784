/**
 * A dialog that is not an entry form (a purchase, an article's movements, an
 * invoice): the dimmed overlay, which closes it on a click, and the dialog
 * with its `title`, its content and a "Fermer" button. `wide` widens it for
 * tables.
 */
export function Modal({ title, onClose, wide, children, className = '' }) {
  return (
    <div class="modal-overlay" onClick={onClose}>
      <div class={`modal ${wide ? 'modal-wide' : ''} ${className}`} onClick={(event) => event.stopPropagation()}>
        <h3>{title}</h3>
        {children}
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onClose}>Fermer</button>
        </div>
      </div>
    </div>
  );
}
