import { useLayoutEffect, useRef } from 'preact/hooks';
import { Header } from './Header.jsx';
import { Sidebar } from './Sidebar.jsx';
import { ROUTES } from './routes.js';
import { useDarkMode } from './useDarkMode.js';
import { matchRoute } from '../router/matchRoute.js';
import { useLocationPath } from '../router/location.js';
import { UpdateNotification } from '../update/UpdateNotification.jsx';
import { IdentityPrompt } from '../parties/IdentityPrompt.jsx';
import { Toasts } from '../dialog/Toasts.jsx';

/**
 * The whole page: update notification, sidebar, header, the page of the
 * current route (nothing for a path that matches no route), the
 * confirmations of the last saves and the first-start question of the
 * company's identity. Another page opens at its top, whatever the previous
 * one was scrolled to.
 */
export function App() {
  const [darkMode, toggleDarkMode] = useDarkMode();
  const path = useLocationPath();
  const route = matchRoute(ROUTES, path);
  const main = useRef(null);
  useLayoutEffect(() => {
    main.current?.scrollTo?.(0, 0);
  }, [path]);
  return (
    <div class="app">
      <UpdateNotification />
      <Sidebar routes={ROUTES} path={path} />
      <div class="app-main">
        <Header darkMode={darkMode} toggleDarkMode={toggleDarkMode} />
        <main class="main-content" ref={main}>{route && <route.Page />}</main>
      </div>
      <Toasts />
      <IdentityPrompt />
    </div>
  );
}
