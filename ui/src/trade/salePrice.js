// The price a sale line starts from: the article's prix de vente.

/**
 * The line `line` once its article is set to `articleId` (the select's
 * text). When `prefill` is set (a sale) and the price is still empty, the
 * price becomes the article's prix de vente in whole francs; a price the
 * user typed is kept.
 */
export function lineWithArticle(line, articleId, articles, prefill) {
  const next = { ...line, article: articleId };
  if (!prefill || String(line.prix_unitaire ?? '').trim() !== '') return next;
  const article = articles.find((a) => String(a.id) === String(articleId));
  if (!article || !Number.isFinite(article.prix_unitaire)) return next;
  return { ...next, prix_unitaire: String(Math.round(article.prix_unitaire)) };
}
