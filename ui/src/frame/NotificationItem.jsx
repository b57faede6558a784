/**
 * One notification (overview/notificationEntries.js): its symbol, title,
 * description and where it leads; a click or Enter runs `onChoose(entry)`.
 */
export function NotificationItem({ entry, onChoose }) {
  const choose = () => onChoose(entry);
  const onKeyDown = (event) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      choose();
    }
  };
  return (
    <div class="notification-item" role="button" tabIndex={0} onClick={choose} onKeyDown={onKeyDown}>
      <div class={`notification-icon ${entry.kind}`}>{entry.symbol}</div>
      <div class="notification-text">
        <p class="notification-title">{entry.title}</p>
        <p class="notification-desc">{entry.desc}</p>
        <span class="notification-time">{entry.place}</span>
      </div>
    </div>
  );
}
