import { Header } from './Header.jsx';
import { Sidebar } from './Sidebar.jsx';
import { ROUTES } from './routes.js';
import { useDarkMode } from './useDarkMode.js';
import { matchRoute } from '../router/matchRoute.js';
import { useLocationPath } from '../router/location.js';
import { UpdateNotification } from '../update/UpdateNotification.jsx';
import { IdentityPrompt } from '../parties/IdentityPrompt.jsx';

/**
 * The whole page: update notification, sidebar, header and the page of the
 * current route (nothing for a path that matches no route), and the
 * first-start question of the company's identity.
 */
export function App() {
  const [darkMode, toggleDarkMode] = useDarkMode();
  const path = useLocationPath();
  const route = matchRoute(ROUTES, path);
  return (
    <div class="app">
      <UpdateNotification />
      <Sidebar routes={ROUTES} path={path} />
      <div class="app-main">
        <Header darkMode={darkMode} toggleDarkMode={toggleDarkMode} />
        <main class="main-content">{route && <route.Page />}</main>
      </div>
      <IdentityPrompt />
    </div>
  );
}
