import { Trash2 } from 'lucide-preact';
import { formatTotal } from '../../format/format.js';
import { lineAmount } from '../../trade/documentTotals.js';
import { emptyLine, linePriceLabel } from '../../trade/documentForm.js';
import { lineWithArticle } from '../../trade/salePrice.js';
import { amountFieldError } from '../../format/amountInput.js';

/**
 * The lines of a purchase or a sale: article (from `articles`), quantity,
 * unit price excluding tax, amount, and a remove button; "Ajouter une ligne"
 * below. `lines` is the list of typed lines, `onChange` receives the new list.
 * With `salePrices` (a sale), choosing an article fills an empty price with
 * its prix de vente.
 */
export function LinesEditor({ lines, onChange, articles, salePrices = false }) {
  const change = (index, next) => onChange(lines.map((line, i) => (i === index ? next(line) : line)));
  const update = (index, key, value) => change(index, (line) => (key === 'article'
    ? lineWithArticle(line, value, articles, salePrices) : { ...line, [key]: value }));
  const remove = (index) => onChange(lines.filter((_, i) => i !== index));
  const field = (index, key) => ({
    value: lines[index][key],
    onInput: (event) => update(index, key, event.currentTarget.value),
    onChange: (event) => update(index, key, event.currentTarget.value),
  });
  return (
    <div class="document-lines">
      <div class="document-lines-title">Lignes</div>
      {lines.length > 0 && (
        <table class="lines-table">
          <thead>
            <tr>
              <th>Article</th>
              <th>Quantité</th>
              <th>Prix unitaire HT</th>
              <th>Montant HT</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {lines.map((line, index) => (
              <tr key={index}>
                <td>
                  <select aria-label={`Article ligne ${index + 1}`} {...field(index, 'article')}>
                    <option value="">Choisir un article</option>
                    {articles.map((a) => <option value={String(a.id)} key={a.id}>{a.code} {a.nom}</option>)}
                  </select>
                </td>
                <td><input type="number" min="1" aria-label={`Quantité ligne ${index + 1}`} {...field(index, 'quantite')} /></td>
                <PriceCell index={index} field={field(index, 'prix_unitaire')} />
                <td class="amount">{formatTotal(lineAmount(line))}</td>
                <td>
                  <button type="button" class="btn btn-small" title="Retirer la ligne" onClick={() => remove(index)}>
                    <Trash2 size={14} />
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <button type="button" class="btn btn-small" onClick={() => onChange([...lines, emptyLine()])}>Ajouter une ligne</button>
    </div>
  );
}

/** A line's unit price, read as every amount field is, its message under it while unreadable. */
function PriceCell({ index, field }) {
  const error = amountFieldError(field.value, linePriceLabel(index));
  return (
    <td>
      <input type="text" inputMode="numeric" placeholder="0" aria-label={`Prix ligne ${index + 1}`}
        class={error ? 'amount-input invalid' : 'amount-input'} aria-invalid={error ? 'true' : 'false'} {...field} />
      {error && <p class="field-error">{error}</p>}
    </td>
  );
}
