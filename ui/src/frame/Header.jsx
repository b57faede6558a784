import { useState } from 'preact/hooks';
import { Bell, Moon, Sun, User } from 'lucide-preact';
import { NotificationsMenu } from './NotificationsMenu.jsx';
import { ProfileMenu } from './ProfileMenu.jsx';
import { SettingsDialog } from './SettingsDialog.jsx';
import { useConnectionLost } from '../records/useChanges.js';

/**
 * The bar above the pages: title, theme button, notifications and profile.
 * Takes `darkMode` and `toggleDarkMode`. Each drop-down opens and closes
 * only with its own button, independently of the other. The profile menu's
 * "Paramètres" closes the menu and opens the settings dialog.
 */
export function Header({ darkMode, toggleDarkMode }) {
  const [notificationsOpen, setNotificationsOpen] = useState(false);
  const [profileOpen, setProfileOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const connectionLost = useConnectionLost();
  const openSettings = () => {
    setProfileOpen(false);
    setSettingsOpen(true);
  };
  return (
    <header class="app-header">
      <div class="header-title">
        <h2>Tamarel</h2>
      </div>
      <div class="header-actions">
        {connectionLost && (
          <span class="connection-lost" role="status">Serveur injoignable : les listes se mettront à jour à son retour</span>
        )}
        <button class="header-icon" onClick={toggleDarkMode} title={darkMode ? 'Mode clair' : 'Mode sombre'}>
          {darkMode ? <Sun size={20} /> : <Moon size={20} />}
        </button>
        <div class="header-icon-wrapper">
          <button class="header-icon" onClick={() => setNotificationsOpen((open) => !open)} title="Notifications">
            <Bell size={20} />
            <span class="notification-badge">3</span>
          </button>
          {notificationsOpen && <NotificationsMenu />}
        </div>
        <div class="header-icon-wrapper">
          <button class="header-icon profile-icon" onClick={() => setProfileOpen((open) => !open)} title="Profil">
            <User size={20} />
          </button>
          {profileOpen && <ProfileMenu onOpenSettings={openSettings} />}
        </div>
      </div>
      {settingsOpen && <SettingsDialog onClose={() => setSettingsOpen(false)} />}
    </header>
  );
}
