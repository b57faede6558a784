import { isPlainPrimaryClick, navigate } from './location.js';

/**
 * A link inside the page: a plain primary click changes the page without
 * loading the document; other clicks (new window, modifiers) keep the
 * browser's behaviour. Takes `to` (a path), `class` and the children.
 */
export function Link({ to, class: className, children }) {
  const onClick = (event) => {
    if (!isPlainPrimaryClick(event)) return;
    event.preventDefault();
    navigate(to);
  };
  return (
    <a href={to} class={className} onClick={onClick}>
      {children}
    </a>
  );
}
