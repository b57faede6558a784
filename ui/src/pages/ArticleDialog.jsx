import { AmountField } from './AmountField.jsx';
import { EntryDialog } from './EntryDialog.jsx';
import { NEW_CATEGORY, addTypedCategory, categoryNames } from '../records/articleCategories.js';
import { useForm } from '../records/useForm.js';
import { useSave } from '../records/useSave.js';
import { ARTICLE_KIND, CATEGORY_PROMPT, PRICE_LABEL, emptyArticleForm } from '../records/validateArticle.js';
import { useCommandData } from '../trade/useCommandData.js';

/**
 * The "Nouvel article" dialog. Takes `onClose` and `onSaved` (called once
 * the core stored the item). The category is one of the user's list or a
 * new one typed in place, added to the list as the article is saved. On a
 * refusal the dialog stays with its fields.
 */
export function ArticleDialog({ onClose, onSaved }) {
  const [form, bind] = useForm(emptyArticleForm);
  const categories = useCommandData('get_categories', {}, null);
  const names = categoryNames(categories.data);
  // The typed category is added within the same guarded submission, once
  // the article passed its checks.
  const save = useSave(ARTICLE_KIND, form, onSaved, async () => {
    const added = await addTypedCategory(form, names);
    if (added.error) throw added.error;
  });
  return (
    <EntryDialog title="Nouvel article" onSubmit={save.submit} onClose={onClose} saving={save.saving}
      error={save.error}>
      <div class="form-group">
        <label>Code article</label>
        <input type="text" placeholder="ART-XXX" {...bind('code')} />
      </div>
      <div class="form-group">
        <label>Nom</label>
        <input type="text" placeholder="Nom de l'article" {...bind('nom')} />
      </div>
      <div class="form-group">
        <label>Catégorie</label>
        <select {...bind('categorie')}>
          {[CATEGORY_PROMPT, ...names, NEW_CATEGORY].map((name) => <option value={name} key={name}>{name}</option>)}
        </select>
      </div>
      {form.categorie === NEW_CATEGORY && (
        <div class="form-group">
          <label>Nouvelle catégorie</label>
          <input type="text" placeholder="Nom de la catégorie" {...bind('nouvelle_categorie')} />
        </div>
      )}
      <div class="form-group">
        <label>Quantité initiale</label>
        <input type="number" placeholder="0" {...bind('quantite')} />
      </div>
      <div class="form-group">
        <label>Seuil minimum</label>
        <input type="number" placeholder="0" {...bind('seuil_min')} />
      </div>
      <AmountField label={PRICE_LABEL} name="Prix de vente" {...bind('prix_unitaire')} />
    </EntryDialog>
  );
}
