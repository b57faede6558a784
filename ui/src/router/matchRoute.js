// Which route a path shows.

/** A path as routes compare it: lower case, without trailing slashes ("/" stays "/"). */
function normalise(path) {
  return path.toLowerCase().replace(/\/+$/, '') || '/';
}

/**
 * Takes the route table ([{ path, nested?, ... }]) and a path; returns the
 * route whose path matches regardless of letter case and trailing slashes,
 * or undefined. A `nested` route also owns the paths below it
 * ("/rapports/bilan" belongs to "/rapports").
 */
export function matchRoute(routes, path) {
  const wanted = normalise(path);
  return routes.find((route) => normalise(route.path) === wanted)
    ?? routes.find((route) => route.nested && wanted.startsWith(`${normalise(route.path)}/`));
}
