import { useState } from 'preact/hooks';
import { Bell, Package, User } from 'lucide-preact';

// The profile drop-down. There is one user and no sign-in: "Mon profil"
// opens the settings on the company's identity, "Paramètres" and
// "Préférences" open the settings, and "Déconnexion" says how to leave.
const ENTRIES = [
  { Icon: User, text: 'Mon profil', section: 'identite' },
  { Icon: Package, text: 'Paramètres', section: null },
  { Icon: Bell, text: 'Préférences', section: null },
];

export const NO_SESSION = "Tamarel n'a pas de comptes d'utilisateur : fermez la fenêtre pour quitter.";

/**
 * Renders the open profile drop-down; `onOpenSettings(section)` runs for
 * the entries (section "identite" or null for the whole settings).
 */
export function ProfileMenu({ onOpenSettings }) {
  const [leaving, setLeaving] = useState(false);
  const open = (section) => (event) => {
    event.preventDefault();
    onOpenSettings?.(section);
  };
  const logout = (event) => {
    event.preventDefault();
    setLeaving(true);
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
        {ENTRIES.map(({ Icon, text, section }) => (
          <a href="#" class="dropdown-item" key={text} onClick={open(section)}>
            <Icon size={16} />
            <span>{text}</span>
          </a>
        ))}
      </div>
      <div class="dropdown-footer">
        <a href="#" class="dropdown-link danger" onClick={logout}>Déconnexion</a>
        {leaving && <p class="profile-leave" role="status">{NO_SESSION}</p>}
      </div>
    </div>
  );
}
