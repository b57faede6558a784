import { Modal } from '../dialog/Modal.jsx';
import { NotificationItem } from './NotificationItem.jsx';

/**
 * Every notification in a dialog ("Voir toutes les notifications"): each
 * entry leads where the user acts (`onChoose(entry)`); "Fermer", Escape
 * or a click beside the dialog runs `onClose`.
 */
export function NotificationsDialog({ entries, onChoose, onClose }) {
  return (
    <Modal title="Notifications" className="notifications-dialog" onClose={onClose}>
      <div class="notifications-list">
        {entries.map((entry) => <NotificationItem key={entry.id} entry={entry} onChoose={onChoose} />)}
        {entries.length === 0 && <p class="notification-none">Aucune notification : rien n'attend votre action.</p>}
      </div>
    </Modal>
  );
}
