// Reading an amount typed by the user: whole FCFA only. Every amount field
// of every dialog reads its text here, so that "1 000 000", "1000000" and
// "1 000 000 FCFA" mean the same everywhere and a refusal reads the same.

/** The largest amount the core accepts: every integer up to it is exact in JSON. */
export const MAX_FCFA = Number.MAX_SAFE_INTEGER;

// Blanks a user may type or paste between groups: space, no-break space and
// the narrow no-break space that French number formatting writes.
const BLANKS = /[\s\u00a0\u202f]/g;

// The currency a user may type after the figure ("FCFA", "F CFA", "F").
const CURRENCY = /\s*(f\s*cfa|fcfa|f)\s*$/i;

/** The sentence shown for any amount that is not a whole number of francs. */
export function amountExpected(label) {
  return `Montant (${label}) : un nombre entier de francs est attendu.`;
}

/**
 * The group separator of `locale` (the browser's own when absent) when it is
 * not a blank: "," in English, "." in German, "" when the locale groups with
 * spaces (French) or cannot be read.
 */
export function localeGroupSeparator(locale) {
  if (!separators.has(locale)) separators.set(locale, readGroupSeparator(locale));
  return separators.get(locale);
}

// Every amount field reads it on each key: asked of Intl once per locale.
const separators = new Map();

function readGroupSeparator(locale) {
  try {
    const group = new Intl.NumberFormat(locale).formatToParts(1000000).find((part) => part.type === 'group');
    const value = group?.value ?? '';
    return /^[\s\u00a0\u202f]*$/.test(value) ? '' : value;
  } catch {
    return '';
  }
}

function escaped(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// The digits of `raw` (blanks already removed) once the locale's separator is
// taken out, or null when it does not stand between groups of three digits
// ("1,5" in English is a decimal, not a grouping).
function withoutSeparator(raw, separator) {
  if (separator === '' || !raw.includes(separator)) return raw;
  const grouped = new RegExp(`^\\d{1,3}(${escaped(separator)}\\d{3})+$`);
  return grouped.test(raw) ? raw.split(separator).join('') : null;
}

/**
 * Takes the text of an amount field and its `label` (the field's name,
 * e.g. "Prix unitaire"); returns { value } (a whole number of FCFA, 0 for
 * an empty field, `empty` true then) or { error }: one French sentence
 * naming the field for letters, decimals, signs, and amounts beyond
 * 2^53 - 1. Blanks between groups, the locale's own group separator and a
 * trailing "FCFA" are accepted. `locale` is for tests; the browser's is used.
 */
export function parseFcfa(text, label, locale) {
  const typed = String(text ?? '');
  const raw = typed.replace(CURRENCY, '').replace(BLANKS, '');
  if (raw === '') {
    return typed.trim() === '' ? { value: 0, empty: true } : { error: amountExpected(label) };
  }
  const digits = withoutSeparator(raw, localeGroupSeparator(locale));
  if (digits === null || !/^\d+$/.test(digits)) return { error: amountExpected(label) };
  const value = Number(digits);
  if (!Number.isSafeInteger(value)) return { error: `Montant (${label}) : le montant dépasse la limite de ${MAX_FCFA} FCFA.` };
  return { value };
}

/**
 * The same reading for a field that must be filled: an empty field gives
 * { error } asking for it.
 */
export function parseRequiredFcfa(text, label, locale) {
  const read = parseFcfa(text, label, locale);
  if (read.empty) return { error: `Veuillez renseigner le champ « ${label} ».` };
  return read;
}

/** The message under an amount field while its text does not read, or null. */
export function amountFieldError(text, label) {
  return parseFcfa(text, label).error ?? null;
}

/** The text an amount field starts with for a stored amount: empty for 0. */
export function amountText(value) {
  return value ? String(value) : '';
}
