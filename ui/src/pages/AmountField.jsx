import { amountFieldError } from '../format/amountInput.js';

/**
 * An amount field of a dialog: its label, a text input that takes
 * "1 000 000" as readily as "1000000 FCFA", and, while the text does not
 * read as whole francs, the French message under it (it goes as soon as the
 * text reads). Takes `label` (shown), `name` (the field's name in the
 * message), the input's `value` and handlers (as useForm's bind gives them)
 * and `readOnly`.
 */
export function AmountField({ label, name, value, onInput, onChange, readOnly, placeholder = '0' }) {
  const error = readOnly ? null : amountFieldError(value, name);
  return (
    <div class="form-group">
      <label>{label}</label>
      <input
        type="text"
        inputMode="numeric"
        class={error ? 'amount-field invalid' : 'amount-field'}
        aria-invalid={error ? 'true' : 'false'}
        placeholder={placeholder}
        value={value}
        onInput={onInput}
        onChange={onChange}
        readOnly={readOnly}
      />
      {error && <p class="field-error">{error}</p>}
    </div>
  );
}
