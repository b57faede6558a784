/**
 * A row of tabs. Takes `tabs` ([{ id, label }]), the `current` id and
 * `onSelect(id)`; the panel ids are "panel-<id>".
 */
export function TabBar({ tabs, current, onSelect, label }) {
  return (
    <div class="tab-bar" role="tablist" aria-label={label}>
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          role="tab"
          id={`tab-${tab.id}`}
          aria-selected={tab.id === current ? 'true' : 'false'}
          aria-controls={`panel-${tab.id}`}
          class={tab.id === current ? 'tab active' : 'tab'}
          onClick={() => onSelect(tab.id)}
        >
          {tab.label}
        </button>
      ))}
    </div>
  );
}
