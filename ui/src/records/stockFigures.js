// Figures the stock page derives from the stored articles and from their
// valuation at cost (the rows of get_stock_valorise: the core keeps each
// article's value in francs, so the page never multiplies a price).

/** True when the item's quantity is strictly below its threshold (equal is fine). */
export function isLowStock(article) {
  return article.quantite < article.seuil_min;
}

/**
 * The value at cost of one item: its row of `valuation` (matched by id),
 * 0 when it has none. The article's own price is its prix de vente and
 * never values the stock.
 */
export function articleValue(article, valuation) {
  return valuation.find((row) => row.article === article.id)?.valeur ?? 0;
}

/**
 * Takes the list of `Article` rows and the valuation rows; returns the item
 * count, the stock's value at cost and the number of items in alert (all 0
 * for empty lists).
 */
export function stockFigures(articles, valuation) {
  return {
    count: articles.length,
    value: valuation.reduce((sum, row) => sum + row.valeur, 0),
    alerts: articles.filter(isLowStock).length,
  };
}
