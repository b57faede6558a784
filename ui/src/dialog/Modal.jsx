import { Dialog } from './Dialog.jsx';

/**
 * A dialog that is not an entry form (a purchase, an article's movements, an
 * invoice), with the behaviour of every dialog (dialog/Dialog.jsx): its
 * `title`, its content and a "Fermer" button. `wide` widens it for tables;
 * `onEdit` runs on every edit inside.
 */
export function Modal({ title, onClose, onEdit, wide, children, className = '' }) {
  return (
    <Dialog className={`modal ${wide ? 'modal-wide' : ''} ${className}`} label={title} onClose={onClose} onEdit={onEdit}>
      <h3>{title}</h3>
      {children}
      <div class="modal-actions">
        <button type="button" class="btn" onClick={onClose}>Fermer</button>
      </div>
    </Dialog>
  );
}
