// The notifications drop-down: fixed entries, no source of notifications exists.

const NOTIFICATIONS = [
  { kind: 'alert', symbol: '\u26A0\uFE0F', title: 'Stock faible', desc: '5 articles sous le seuil minimum', time: 'Il y a 2h' },
  { kind: 'success', symbol: '\u2713', title: 'Achat validé', desc: 'Commande #ACH-2024-001 approuvée', time: 'Il y a 5h' },
  { kind: 'info', symbol: '\u2139\uFE0F', title: 'Rapport disponible', desc: 'Rapport mensuel généré', time: 'Hier' },
];

/** Renders the open notifications drop-down. */
export function NotificationsMenu() {
  return (
    <div class="dropdown-menu notifications-menu">
      <div class="dropdown-header">
        <h4>Notifications</h4>
      </div>
      <div class="dropdown-content">
        {NOTIFICATIONS.map((n) => (
          <div class="notification-item" key={n.title}>
            <div class={`notification-icon ${n.kind}`}>{n.symbol}</div>
            <div class="notification-text">
              <p class="notification-title">{n.title}</p>
              <p class="notification-desc">{n.desc}</p>
              <span class="notification-time">{n.time}</span>
            </div>
          </div>
        ))}
      </div>
      <div class="dropdown-footer">
        <a href="#" class="dropdown-link">Voir toutes les notifications</a>
      </div>
    </div>
  );
}
