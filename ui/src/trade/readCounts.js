// Reads the inventory sheet's counted quantities.

/**
 * Takes the valued articles (rows of get_stock_valorise) and the typed
 * counts by article id. Returns { value: [{article, quantite}] } for every
 * article, or { error } naming the first article whose count is not a whole
 * number ≥ 0.
 */
export function readCounts(valuation, counts) {
  const value = [];
  for (const row of valuation) {
    const text = String(counts[row.article] ?? '').trim();
    const quantite = Number(text);
    if (text === '' || !Number.isInteger(quantite) || quantite < 0) {
      return { error: `${row.code} : la quantité comptée doit être un entier positif ou nul.` };
    }
    value.push({ article: row.article, quantite });
  }
  return { value };
}
