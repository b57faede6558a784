import { NotificationItem } from './NotificationItem.jsx';

/**
 * Every notification in a dialog ("Voir toutes les notifications"): each
 * entry leads where the user acts (`onChoose(entry)`); "Fermer", Escape
 * or a click beside the dialog runs `onClose`.
 */
export function NotificationsDialog({ entries, onChoose, onClose }) {
  const onKeyDown = (event) => {
    if (event.key === 'Escape') onClose();
  };
  return (
    <div class="modal-overlay" onClick={onClose} onKeyDown={onKeyDown}>
      <div class="modal notifications-dialog" role="dialog" aria-label="Notifications"
        onClick={(event) => event.stopPropagation()}>
        <h3>Notifications</h3>
        <div class="notifications-list">
          {entries.map((entry) => <NotificationItem key={entry.id} entry={entry} onChoose={onChoose} />)}
          {entries.length === 0 && <p class="notification-none">Aucune notification : rien n'attend votre action.</p>}
        </div>
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onClose} autoFocus>Fermer</button>
        </div>
      </div>
    </div>
  );
}
