import { Link } from '../router/Link.jsx';

/**
 * The navigation column: title and one link per route. A link is "active"
 * only when the address's path is exactly its own (so "/" is never active
 * as a prefix of the other paths). Takes `routes` and the current `path`.
 */
export function Sidebar({ routes, path }) {
  return (
    <nav class="sidebar">
      <h1>Tamarel</h1>
      <ul class="nav-menu">
        {routes.map(({ path: to, label, Icon }) => (
          <li class="nav-item" key={to}>
            <Link to={to} class={path === to ? 'nav-link active' : 'nav-link'}>
              <Icon size={20} />
              <span>{label}</span>
            </Link>
          </li>
        ))}
      </ul>
    </nav>
  );
}
