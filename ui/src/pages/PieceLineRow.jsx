import { X } from 'lucide-preact';
import { AccountCombobox } from './AccountCombobox.jsx';
import { parseFcfa } from '../format/amountInput.js';

/**
 * One line of the voucher editor: account (combobox), label, debit, credit
 * and a button that removes the line. Takes the line's texts, its number
 * `n` (from 1), the chart, `onChange(key, text)`, `onRemove` (absent while
 * the line may not be removed).
 */
export function PieceLineRow({ line, n, comptes, onChange, onRemove }) {
  const amount = (key, label) => {
    const error = parseFcfa(line[key], `Ligne ${n}, ${label.toLowerCase()}`).error;
    const invalid = Boolean(error);
    return (
      <td>
        <input
          type="text"
          inputMode="numeric"
          class={invalid ? 'amount-input invalid' : 'amount-input'}
          aria-label={`${label} de la ligne ${n}`}
          aria-invalid={invalid ? 'true' : 'false'}
          placeholder="0"
          value={line[key]}
          onInput={(event) => onChange(key, event.currentTarget.value)}
        />
        {error && <p class="field-error">{error}</p>}
      </td>
    );
  };
  return (
    <tr class="piece-line">
      <td class="line-account">
        <AccountCombobox
          label={`Compte de la ligne ${n}`}
          value={line.compte}
          comptes={comptes}
          onChange={(text) => onChange('compte', text)}
        />
      </td>
      <td>
        <input
          type="text"
          aria-label={`Libellé de la ligne ${n}`}
          placeholder="Libellé de la ligne"
          value={line.libelle}
          onInput={(event) => onChange('libelle', event.currentTarget.value)}
        />
      </td>
      {amount('debit', 'Débit')}
      {amount('credit', 'Crédit')}
      <td class="line-remove">
        <button
          type="button"
          class="icon-button"
          title={`Supprimer la ligne ${n}`}
          aria-label={`Supprimer la ligne ${n}`}
          disabled={!onRemove}
          onClick={onRemove}
        >
          <X size={16} />
        </button>
      </td>
    </tr>
  );
}
