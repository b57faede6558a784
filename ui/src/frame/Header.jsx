import { useState } from 'preact/hooks';
import { Bell, Moon, Sun, User } from 'lucide-preact';
import { NotificationsDialog } from './NotificationsDialog.jsx';
import { NotificationsMenu } from './NotificationsMenu.jsx';
import { ProfileMenu } from './ProfileMenu.jsx';
import { SettingsDialog } from './SettingsDialog.jsx';
import { goToSection } from './sectionRequest.js';
import { useConnectionLost } from '../records/useChanges.js';
import { useLocationPath } from '../router/location.js';
import { useNotifications } from '../overview/useNotifications.js';
import { askToShowUpdate } from '../update/availableUpdate.js';

/**
 * The bar above the pages: title, theme button, notifications and profile.
 * Takes `darkMode` and `toggleDarkMode`. Each drop-down opens and closes
 * only with its own button, independently of the other. The bell's badge
 * counts the notifications (none at 0), read again on each page shown and
 * each opening; an entry closes the menus and goes where the user acts.
 * The profile menu's entries open the settings dialog.
 */
export function Header({ darkMode, toggleDarkMode }) {
  const [notificationsOpen, setNotificationsOpen] = useState(false);
  const [allOpen, setAllOpen] = useState(false);
  const [profileOpen, setProfileOpen] = useState(false);
  const [settings, setSettings] = useState(null); // null, or { section }
  const [openings, setOpenings] = useState(0);
  const connectionLost = useConnectionLost();
  const path = useLocationPath();
  const entries = useNotifications(`${path}#${openings}`);

  const openSettings = (section = null) => {
    setProfileOpen(false);
    setSettings({ section });
  };
  const flipNotifications = () => {
    if (!notificationsOpen) setOpenings((n) => n + 1);
    setNotificationsOpen((open) => !open);
  };
  const choose = ({ action }) => {
    setNotificationsOpen(false);
    setAllOpen(false);
    if (action.route) goToSection(action.route, action.section);
    else if (action.settings) openSettings(null);
    else if (action.update) askToShowUpdate();
  };
  const showAll = () => {
    setNotificationsOpen(false);
    setAllOpen(true);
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
          <button class="header-icon" onClick={flipNotifications} title="Notifications">
            <Bell size={20} />
            {entries.length > 0 && <span class="notification-badge">{entries.length}</span>}
          </button>
          {notificationsOpen && <NotificationsMenu entries={entries} onChoose={choose} onShowAll={showAll} />}
        </div>
        <div class="header-icon-wrapper">
          <button class="header-icon profile-icon" onClick={() => setProfileOpen((open) => !open)} title="Profil">
            <User size={20} />
          </button>
          {profileOpen && <ProfileMenu onOpenSettings={openSettings} />}
        </div>
      </div>
      {allOpen && <NotificationsDialog entries={entries} onChoose={choose} onClose={() => setAllOpen(false)} />}
      {settings && <SettingsDialog section={settings.section} onClose={() => setSettings(null)} />}
    </header>
  );
}
