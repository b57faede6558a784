import { parseFcfa } from '../format/amountInput.js';

// Reading of the entry dialogs' fields, shared by the three record forms.
// Each reader takes the field's text and its label (for the message) and
// returns { value } or { error } with a French sentence for the user.

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

/** A text that must not be empty (blanks alone count as empty); kept as typed. */
export function readText(text, label) {
  const value = String(text ?? '');
  if (value.trim() === '') return { error: `Veuillez renseigner le champ « ${label} ».` };
  return { value };
}

/** A choice of a drop-down list whose first option (`prompt`) means none. */
export function readChoice(text, prompt, message) {
  const value = String(text ?? '');
  if (value === '' || value === prompt) return { error: message };
  return { value };
}

/** A number that must be filled: any finite number, decimals allowed. */
export function readNumber(text, label) {
  const raw = String(text ?? '').trim();
  if (raw === '') return { error: `Veuillez renseigner le champ « ${label} ».` };
  const value = Number(raw);
  if (!Number.isFinite(value)) return { error: `Le champ « ${label} » doit être un nombre.` };
  return { value };
}

/** An amount in whole FCFA that may stay empty, which counts as 0. */
export function readOptionalAmount(text, label) {
  const { value, error } = parseFcfa(text, label);
  return error ? { error } : { value };
}

/**
 * A whole number that must be filled and fit the record's 32-bit integer
 * (the core refuses 2.5 and out-of-range values).
 */
export function readWhole(text, label) {
  const number = readNumber(text, label);
  if (number.error) return number;
  const { value } = number;
  if (!Number.isInteger(value) || value < INT32_MIN || value > INT32_MAX) {
    return { error: `Le champ « ${label} » doit être un nombre entier.` };
  }
  return { value };
}

/**
 * Reads every field of `readers` ({key: () => result}) in order.
 * Returns { record } with the values under their keys, or the first { error }.
 */
export function readAll(readers) {
  const record = {};
  for (const [key, read] of Object.entries(readers)) {
    const result = read();
    if (result.error) return { error: result.error };
    record[key] = result.value;
  }
  return { record };
}
