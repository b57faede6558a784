// Reads the "Retourner" form of a purchase into retourner_achat's arguments.

/**
 * The lines still returnable of a purchase (from get_achats_detailles):
 * [{article, code, nom, prix_unitaire, max, quantite}] where `max` is what
 * is left of the line and `quantite`, the form's text, starts empty: nothing
 * goes back unless the user says how much. Lines with nothing left are not
 * offered.
 */
export function returnableLines(purchase) {
  return purchase.lignes
    .map((line) => ({ ...line, max: line.quantite - (line.retourne ?? 0) }))
    .filter((line) => line.max > 0)
    .map((line) => ({ article: line.article, code: line.code, nom: line.nom, prix_unitaire: line.prix_unitaire,
      max: line.max, quantite: '' }));
}

/**
 * Takes the form ({id, date}) and its lines (as returnableLines gives them,
 * quantities edited); returns { value: {id, date, lignes} } with the lines of
 * a quantity above 0 (an empty quantity is 0), or { error } in French. What is left of each line is
 * checked by the core, whose refusal names the article.
 */
export function readReturn({ id, date }, lines) {
  if (!date) return { error: 'Veuillez renseigner la date du retour.' };
  const lignes = [];
  for (const [index, line] of lines.entries()) {
    const text = String(line.quantite ?? '').trim();
    const quantite = text === '' ? 0 : Number(text);
    if (!/^\d*$/.test(text) || !Number.isSafeInteger(quantite)) {
      return { error: `Ligne ${index + 1} : la quantité à retourner doit être un entier positif ou nul.` };
    }
    if (quantite > 0) lignes.push({ article: line.article, quantite });
  }
  if (lignes.length === 0) return { error: 'Indiquez au moins une quantité à retourner.' };
  return { value: { id, date, lignes } };
}

/** The amount excluding tax of what the form sends back, for the confirmation. */
export function returnedAmount(lines) {
  return lines.reduce((sum, line) => {
    const quantite = Number(String(line.quantite).trim());
    return Number.isInteger(quantite) && quantite > 0 ? sum + quantite * line.prix_unitaire : sum;
  }, 0);
}
