// The filters of the journal table and the `get_pieces` request they make.
import { isJournal } from './journals.js';

/** Every voucher: the period an empty "Du" or "Au" stands for. */
export const FIRST_DAY = '0001-01-01';
export const LAST_DAY = '9999-12-31';

/** How many vouchers one page of the journal holds. */
export const PAGE_SIZE = 50;

/** The filters as the page opens: the whole journal. */
export function emptyFilters() {
  return { du: '', au: '', journal: '', compte: '' };
}

/**
 * Takes the filter fields; returns { query } (the arguments of `get_pieces`
 * without the cursor) or { error } in French. Empty fields do not filter.
 */
export function filtersToQuery(filters, extra = {}) {
  const du = filters.du || FIRST_DAY;
  const au = filters.au || LAST_DAY;
  if (du > au) return { error: 'La période est vide : la date « Du » suit la date « Au ».' };
  const query = { du, au, limite: PAGE_SIZE, ...extra };
  if (filters.journal) {
    if (!isJournal(filters.journal)) return { error: `Journal inconnu : ${filters.journal}.` };
    query.journal = filters.journal;
  }
  const compte = String(filters.compte ?? '').trim();
  if (compte !== '') {
    if (!/^\d+$/.test(compte)) return { error: 'Le compte filtré doit être un numéro (chiffres seulement).' };
    query.compte = compte;
  }
  return { query };
}

/**
 * The rows of the journal table for a page of vouchers: one per line, in
 * voucher order then line order, each knowing its voucher and whether it is
 * the voucher's first line (which carries the voucher's actions).
 */
export function journalRows(pieces) {
  return pieces.flatMap((piece) => piece.lignes.map((ligne, index) => ({
    key: `${piece.id}-${index}`, piece, ligne, first: index === 0,
  })));
}

/** What the "Pièce" column shows: the final number, else the typed reference. */
export function pieceLabel(piece) {
  return piece.numero ?? (piece.reference || `Brouillon n° ${piece.id}`);
}
