// Finding an account of the chart by number or by label as the user types.

/** Lower case without accents, for comparing labels the way people type them. */
export function foldText(text) {
  return String(text ?? '').normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase().trim();
}

/** True for a class (a one-digit number): a class never carries a voucher line. */
export function isClassAccount(numero) {
  return String(numero).length === 1;
}

/**
 * Takes the chart (`[{numero, intitule, classe}]`), the typed `query` and a
 * maximum count; returns the accounts a voucher line may use that match:
 * first those whose number starts with the query, in number order, then
 * those whose label contains it (case and accents ignored). An empty query
 * matches nothing.
 */
export function searchAccounts(comptes, query, limit = 12) {
  const folded = foldText(query);
  if (folded === '') return [];
  const byNumber = [];
  const byLabel = [];
  for (const compte of comptes) {
    if (isClassAccount(compte.numero)) continue;
    if (compte.numero.startsWith(folded)) byNumber.push(compte);
    else if (foldText(compte.intitule).includes(folded)) byLabel.push(compte);
    if (byNumber.length >= limit) break;
  }
  return [...byNumber, ...byLabel].slice(0, limit);
}

/** The account whose number is exactly `numero` (blanks around ignored), or null. */
export function findAccount(comptes, numero) {
  const wanted = String(numero ?? '').trim();
  return comptes.find((compte) => compte.numero === wanted) ?? null;
}

/**
 * The rows of the chart view for `query`: every account (classes included)
 * whose number starts with it or whose label contains it; all for an empty
 * query.
 */
export function filterChart(comptes, query) {
  const folded = foldText(query);
  if (folded === '') return comptes;
  return comptes.filter((c) => c.numero.startsWith(folded) || foldText(c.intitule).includes(folded));
}
