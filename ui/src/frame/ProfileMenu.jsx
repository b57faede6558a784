import { Bell, Package, User } from 'lucide-preact';

// The profile drop-down: fixed entries, no users or settings exist.
const ENTRIES = [
  { Icon: User, text: 'Mon profil' },
  { Icon: Package, text: 'Paramètres' },
  { Icon: Bell, text: 'Préférences' },
];

/** Renders the open profile drop-down. */
export function ProfileMenu() {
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
        {ENTRIES.map(({ Icon, text }) => (
          <a href="#" class="dropdown-item" key={text}>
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
