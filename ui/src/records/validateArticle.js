// Checks the "Nouvel article" form before anything reaches the core.
import { readAll, readAmount, readChoice, readText, readWhole } from './fields.js';

export const CATEGORY_PROMPT = 'Sélectionner une catégorie';
export const CATEGORIES = ['Fournitures', 'Papeterie', 'Accessoires'];

/** The form as the dialog opens it: every field empty, no category chosen. */
export function emptyArticleForm() {
  return { code: '', nom: '', categorie: CATEGORY_PROMPT, quantite: '', seuil_min: '', prix_unitaire: '' };
}

/**
 * Takes the form's texts; returns { record } (an `Article` without id, numbers
 * as numbers) or { error } (a French sentence), checked in form order.
 */
export function validateArticle(form) {
  return readAll({
    code: () => readText(form.code, 'Code article'),
    nom: () => readText(form.nom, 'Nom'),
    categorie: () => readChoice(form.categorie, CATEGORY_PROMPT, 'Veuillez sélectionner une catégorie.'),
    quantite: () => readWhole(form.quantite, 'Quantité initiale'),
    seuil_min: () => readWhole(form.seuil_min, 'Seuil minimum'),
    prix_unitaire: () => readAmount(form.prix_unitaire, 'Prix unitaire'),
  });
}

/** How an article is saved: command, argument key, check and confirmation. */
export const ARTICLE_KIND = {
  command: 'add_article', key: 'article', validate: validateArticle,
  confirm: (record) => `Article ${record.code} enregistré.`,
};
