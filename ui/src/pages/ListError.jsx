/** Shown instead of a table whose rows could not be read: the core's text. */
export function ListError({ what, error }) {
  return (
    <p class="list-error" role="alert">
      Impossible de charger {what} : {error}
    </p>
  );
}
