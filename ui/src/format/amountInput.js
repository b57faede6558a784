// Reading an amount typed by the user: whole FCFA only.

/** The largest amount the core accepts: every integer up to it is exact in JSON. */
export const MAX_FCFA = Number.MAX_SAFE_INTEGER;

// Group separators a user may type or paste: space, no-break space and the
// narrow no-break space that French number formatting writes.
const GROUP_SEPARATORS = /[\s\u00a0\u202f]/g;

/**
 * Takes the text of an amount field; returns { value } (a whole number of
 * FCFA, 0 for an empty field) or { error } with a French sentence naming
 * `label`. Group separators are ignored ("450 000" is 450000); decimals,
 * signs, exponents and anything beyond 2^53 - 1 are refused.
 */
export function parseFcfa(text, label) {
  const raw = String(text ?? '').replace(GROUP_SEPARATORS, '');
  if (raw === '') return { value: 0 };
  if (!/^\d+$/.test(raw)) {
    return { error: `${label} : « ${String(text).trim()} » n'est pas un montant entier en FCFA (ni décimales, ni signe).` };
  }
  const value = Number(raw);
  if (!Number.isSafeInteger(value)) return { error: `${label} : le montant dépasse la limite de ${MAX_FCFA} FCFA.` };
  return { value };
}

/** The text an amount field starts with for a stored amount: empty for 0. */
export function amountText(value) {
  return value ? String(value) : '';
}
