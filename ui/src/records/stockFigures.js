// Figures the stock page derives from the stored articles.

/** True when the item's quantity is strictly below its threshold (equal is fine). */
export function isLowStock(article) {
  return article.quantite < article.seuil_min;
}

/** The value of one item in stock: quantity times unit price. */
export function articleValue(article) {
  return article.quantite * article.prix_unitaire;
}

/**
 * Takes the list of `Article` rows; returns the item count, the total stock
 * value and the number of items in alert (all 0 for an empty list).
 */
export function stockFigures(articles) {
  return {
    count: articles.length,
    value: articles.reduce((sum, article) => sum + articleValue(article), 0),
    alerts: articles.filter(isLowStock).length,
  };
}
