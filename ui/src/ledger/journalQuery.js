// The filters of the journal table and the `get_pieces` request they make.
import { isJournal } from './journals.js';

/** How many vouchers one page of the journal holds. */
export const PAGE_SIZE = 50;

/** The filters as the page opens: the whole journal. */
export function emptyFilters() {
  return { du: '', au: '', journal: '', compte: '', recherche: '' };
}

/**
 * Takes the filter fields; returns { query } (the arguments of `get_pieces`
 * without the cursor) or { error } in French. Empty fields do not filter: an
 * empty "Du" or "Au" is left out, and the core leaves that end of the period
 * open (so lines of the old journal whose date is free text still show).
 * "Rechercher" finds a text in the numbers, labels and references, or an
 * amount however it is typed ("150 000").
 */
export function filtersToQuery(filters) {
  const query = { limite: PAGE_SIZE };
  if (filters.du && filters.au && filters.du > filters.au) {
    return { error: 'La période est vide : la date « Du » suit la date « Au ».' };
  }
  if (filters.du) query.du = filters.du;
  if (filters.au) query.au = filters.au;
  if (filters.journal) {
    if (!isJournal(filters.journal)) return { error: `Journal inconnu : ${filters.journal}.` };
    query.journal = filters.journal;
  }
  const compte = String(filters.compte ?? '').trim();
  if (compte !== '') {
    if (!/^\d+$/.test(compte)) return { error: 'Le compte filtré doit être un numéro (chiffres seulement).' };
    query.compte = compte;
  }
  const recherche = String(filters.recherche ?? '').trim();
  if (recherche.length > 100) return { error: 'La recherche est limitée à 100 caractères.' };
  if (recherche !== '') query.recherche = recherche;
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
