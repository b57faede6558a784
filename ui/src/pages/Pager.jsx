/**
 * "Précédent" and "Suivant" under a paged table, with the page number.
 * Takes the paged list (from usePiecePages).
 */
export function Pager({ pages }) {
  if (!pages.hasPrevious && !pages.hasNext) return null;
  return (
    <div class="pager">
      <button type="button" class="btn" disabled={!pages.hasPrevious} onClick={pages.previous}>Précédent</button>
      <span class="pager-page">Page {pages.page}</span>
      <button type="button" class="btn" disabled={!pages.hasNext} onClick={pages.next}>Suivant</button>
    </div>
  );
}
