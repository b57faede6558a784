import { Bell, Package, User } from 'lucide-preact';

// The profile drop-down: fixed entries; "Paramètres" opens the settings
// dialog, the others lead nowhere (no users exist).
const ENTRIES = [
  { Icon: User, text: 'Mon profil' },
  { Icon: Package, text: 'Paramètres', opensSettings: true },
  { Icon: Bell, text: 'Préférences' },
];

/** Renders the open profile drop-down; `onOpenSettings` runs for "Paramètres". */
export function ProfileMenu({ onOpenSettings }) {
  const open = (event) => {
    event.preventDefault();
    onOpenSettings?.();
  };
  return (
    <div class="dropdown-menu profile-menu">
      <div class="dropdown-header profile-header">
        <div class="profile-avatar">
          <User size={32} />
        </div>
        <div class="profile-info">
          <h4>Administrateur</h4>
          <p>admin@tamarel.local</p>
        </div>
      </div>
      <div class="dropdown-content">
        {ENTRIES.map(({ Icon, text, opensSettings }) => (
          <a href="#" class="dropdown-item" key={text} onClick={opensSettings ? open : undefined}>
            <Icon size={16} />
            <span>{text}</span>
          </a>
        ))}
      </div>
      <div class="dropdown-footer">
        <a href="#" class="dropdown-link danger">Déconnexion</a>
      </div>
    </div>
  );
}
