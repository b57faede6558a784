// Checks the "Nouvel article" form before anything reaches the core.
import { NEW_CATEGORY } from './articleCategories.js';
import { parseRequiredFcfa } from '../format/amountInput.js';
import { readAll, readChoice, readText, readWhole } from './fields.js';

export const CATEGORY_PROMPT = 'Sélectionner une catégorie';
/** The price field's label: the article's price is what it sells for. */
export const PRICE_LABEL = 'Prix de vente (FCFA)';

/** The form as the dialog opens it: every field empty, no category chosen. */
export function emptyArticleForm() {
  return { code: '', nom: '', categorie: CATEGORY_PROMPT, nouvelle_categorie: '', quantite: '', seuil_min: '',
    prix_unitaire: '' };
}

// The chosen category, or the new one typed in place (without its blanks).
function readCategory(form) {
  if (form.categorie !== NEW_CATEGORY) {
    return readChoice(form.categorie, CATEGORY_PROMPT, 'Veuillez sélectionner une catégorie.');
  }
  const typed = readText(form.nouvelle_categorie, 'Nouvelle catégorie');
  return typed.error ? typed : { value: typed.value.trim() };
}

// The opening quantity: left empty (its placeholder shows 0), it is 0.
function readOpeningQuantity(text) {
  if (String(text ?? '').trim() === '') return { value: 0 };
  return readWhole(text, 'Quantité initiale');
}

/**
 * Takes the form's texts; returns { record } (an `Article` without id, numbers
 * as numbers) or { error } (a French sentence), checked in form order.
 */
export function validateArticle(form) {
  return readAll({
    code: () => readText(form.code, 'Code article'),
    nom: () => readText(form.nom, 'Nom'),
    categorie: () => readCategory(form),
    quantite: () => readOpeningQuantity(form.quantite),
    seuil_min: () => readWhole(form.seuil_min, 'Seuil minimum'),
    prix_unitaire: () => parseRequiredFcfa(form.prix_unitaire, 'Prix de vente'),
  });
}

/** How an article is saved: command, argument key, check and confirmation. */
export const ARTICLE_KIND = {
  command: 'add_article', key: 'article', validate: validateArticle,
  confirm: (record) => `Article ${record.code} enregistré.`,
};
