import { Link } from '../router/Link.jsx';

// A link is active on its own path, and below it for a nested route (a
// report under "/rapports"); "/" is never active as a prefix of other paths.
const isActive = (route, path) => path === route.path || (route.nested && path.startsWith(`${route.path}/`));

/**
 * The navigation column: title and one link per route, the current one
 * "active". Takes `routes` and the current `path`.
 */
export function Sidebar({ routes, path }) {
  return (
    <nav class="sidebar">
      <h1>Tamarel</h1>
      <ul class="nav-menu">
        {routes.map((route) => (
          <li class="nav-item" key={route.path}>
            <Link to={route.path} class={isActive(route, path) ? 'nav-link active' : 'nav-link'}>
              <route.Icon size={20} />
              <span>{route.label}</span>
            </Link>
          </li>
        ))}
      </ul>
    </nav>
  );
}
