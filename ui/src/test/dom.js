// Small readers of the rendered page, shared by the page tests.

/** The texts of every body row of the first ".table", cell by cell. */
export function bodyRows(container = document) {
  const table = container.querySelector('.table');
  return [...(table?.querySelectorAll('tbody tr') ?? [])].map((tr) => [...tr.cells].map((td) => td.textContent));
}

/** The texts of the header row of the first ".table". */
export function headerCells(container = document) {
  const table = container.querySelector('.table');
  return [...(table?.querySelectorAll('thead th') ?? [])].map((th) => th.textContent);
}

/** label → value of the figure cards. */
export function figures(container = document) {
  return Object.fromEntries([...container.querySelectorAll('.stat-card')].map((card) => [
    card.querySelector('h3').textContent, card.querySelector('.value').textContent,
  ]));
}
