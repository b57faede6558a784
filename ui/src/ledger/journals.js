// The six journals of the books, in the order the lists show them.
export const JOURNALS = [
  { code: 'AC', nom: 'Achats' },
  { code: 'VT', nom: 'Ventes' },
  { code: 'BQ', nom: 'Banque' },
  { code: 'CA', nom: 'Caisse' },
  { code: 'OD', nom: 'Opérations diverses' },
  { code: 'AN', nom: 'À-nouveaux' },
];

/** The journal a new voucher starts in. */
export const DEFAULT_JOURNAL = 'OD';

/** True when `code` names one of the six journals. */
export function isJournal(code) {
  return JOURNALS.some((journal) => journal.code === code);
}
