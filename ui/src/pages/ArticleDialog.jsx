import { AmountField } from './AmountField.jsx';
import { EntryDialog } from './EntryDialog.jsx';
import { useForm } from '../records/useForm.js';
import { useSave } from '../records/useSave.js';
import { ARTICLE_KIND, CATEGORIES, CATEGORY_PROMPT, emptyArticleForm } from '../records/validateArticle.js';

/**
 * The "Nouvel article" dialog. Takes `onClose` and `onSaved` (called once
 * the core stored the item). On a refusal the dialog stays with its fields.
 */
export function ArticleDialog({ onClose, onSaved }) {
  const [form, bind] = useForm(emptyArticleForm);
  const { submit, saving, error } = useSave(ARTICLE_KIND, form, onSaved);
  return (
    <EntryDialog title="Nouvel article" onSubmit={submit} onClose={onClose} saving={saving} error={error}>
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
          {[CATEGORY_PROMPT, ...CATEGORIES].map((name) => <option value={name} key={name}>{name}</option>)}
        </select>
      </div>
      <div class="form-group">
        <label>Quantité initiale</label>
        <input type="number" placeholder="0" {...bind('quantite')} />
      </div>
      <div class="form-group">
        <label>Seuil minimum</label>
        <input type="number" placeholder="0" {...bind('seuil_min')} />
      </div>
      <AmountField label="Prix unitaire (FCFA)" name="Prix unitaire" {...bind('prix_unitaire')} />
    </EntryDialog>
  );
}
