// What the user reads when the core refuses a record.

const USER_MESSAGES = {
  'UNIQUE constraint failed: articles.code': 'Ce code article existe déjà.',
  'UNIQUE constraint failed: achats.reference': 'Cette référence d\'achat existe déjà.',
};

/**
 * Takes what a failed add rejected with (normally the core's error text) and
 * returns the text to show: a French sentence for the errors a user can
 * cause and fix, the core's own text (SQLite's message) otherwise.
 */
export function saveErrorMessage(error) {
  const text = typeof error === 'string' ? error : String(error?.message ?? error);
  return USER_MESSAGES[text] ?? text;
}
