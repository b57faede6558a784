// The article categories the dialog offers: the user's own list (from
// get_categories), and the one typed in place when "Nouvelle catégorie…"
// is chosen, added to the list just before the article is saved.
import { invokeCommand } from '../bridge/ipc.js';

/** The list the core seeds (and the dialog shows until the core answers). */
export const CATEGORIES = ['Fournitures', 'Papeterie', 'Accessoires'];
/** The option that reveals the field of a new category. */
export const NEW_CATEGORY = 'Nouvelle catégorie…';

/** The names of get_categories' rows, in their order (by name); CATEGORIES so before the answer. */
export function categoryNames(rows) {
  return rows ? rows.map((row) => row.nom) : [...CATEGORIES].sort((a, b) => a.localeCompare(b, 'fr'));
}

/**
 * Adds the category typed in `form` when the user chose NEW_CATEGORY and it
 * is not among `names` yet. Resolves with {} or { error } (the core's
 * refusal text); never rejects.
 */
export async function addTypedCategory(form, names) {
  if (form.categorie !== NEW_CATEGORY) return {};
  const nom = String(form.nouvelle_categorie ?? '').trim();
  if (nom === '' || names.includes(nom)) return {};
  try {
    await invokeCommand('add_categorie', { nom });
    return {};
  } catch (failure) {
    return { error: typeof failure === 'string' ? failure : String(failure?.message ?? failure) };
  }
}
