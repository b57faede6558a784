// The lines and TVA rate of a purchase or a sale as typed in a dialog, read
// into what add_achat_detaille and add_vente take.
import { parseRequiredFcfa } from '../format/amountInput.js';

/** A line as a dialog opens it. */
export function emptyLine() {
  return { article: '', quantite: '', prix_unitaire: '' };
}

/** The default rate: 18 %. */
export const DEFAULT_TVA = '18';

function wholeNumber(text) {
  const raw = String(text ?? '').trim();
  if (raw === '') return null;
  const value = Number(raw);
  return Number.isInteger(value) ? value : null;
}

/**
 * Reads the TVA rate: a number from 0 to 100 with two decimals at most.
 * Returns { value } or { error }.
 */
export function readTaux(text) {
  const raw = String(text ?? '').trim().replace(',', '.');
  const value = Number(raw);
  if (raw === '' || !Number.isFinite(value) || value < 0 || value > 100 || Math.round(value * 100) !== value * 100) {
    return { error: 'Le taux de TVA doit être un pourcentage entre 0 et 100.' };
  }
  return { value };
}

/** The name of line `index`'s unit price in messages (the line counted from 1). */
export function linePriceLabel(index) {
  return `Prix unitaire, ligne ${index + 1}`;
}

/**
 * Reads the lines: each needs an article, a whole quantity above 0 and a
 * whole unit price in FCFA (0 allowed, read as every amount field is). Returns { value: [{article,
 * quantite, prix_unitaire}] } with article ids as numbers, or { error }
 * naming the line.
 */
export function readLines(lines) {
  if (lines.length === 0) return { error: 'Ajoutez au moins une ligne.' };
  const value = [];
  for (const [index, line] of lines.entries()) {
    const where = `Ligne ${index + 1} : `;
    if (String(line.article) === '') return { error: `${where}choisissez un article.` };
    const quantite = wholeNumber(line.quantite);
    if (quantite === null || quantite <= 0) return { error: `${where}la quantité doit être un entier positif.` };
    const prix = parseRequiredFcfa(line.prix_unitaire, linePriceLabel(index));
    if (prix.error) return prix;
    value.push({ article: Number(line.article), quantite, prix_unitaire: prix.value });
  }
  return { value };
}

/** Whether the dialog holds any line (a detailed document) or none. */
export function hasLines(lines) {
  return lines.length > 0;
}
