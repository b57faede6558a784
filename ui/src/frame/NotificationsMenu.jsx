import { NotificationItem } from './NotificationItem.jsx';

// The drop-down shows this many entries; "Voir toutes les notifications"
// opens the whole list.
export const MENU_ENTRIES = 3;

/**
 * Renders the open notifications drop-down: the first entries of
 * `entries`, each leading where the user acts (`onChoose(entry)`), and
 * the link to the whole list (`onShowAll`).
 */
export function NotificationsMenu({ entries, onChoose, onShowAll }) {
  const showAll = (event) => {
    event.preventDefault();
    onShowAll?.();
  };
  return (
    <div class="dropdown-menu notifications-menu">
      <div class="dropdown-header">
        <h4>Notifications</h4>
      </div>
      <div class="dropdown-content">
        {entries.slice(0, MENU_ENTRIES).map((entry) => (
          <NotificationItem key={entry.id} entry={entry} onChoose={onChoose} />
        ))}
        {entries.length === 0 && <p class="notification-none">Aucune notification : rien n'attend votre action.</p>}
      </div>
      <div class="dropdown-footer">
        <a href="#" class="dropdown-link" onClick={showAll}>Voir toutes les notifications</a>
      </div>
    </div>
  );
}
