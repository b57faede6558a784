// The bell's entries: what the books say waits (the core's `notifications`),
// the update the core announced, and the age of the last automatic copy.
// Each entry says where the user acts on it.
import { formatDate } from '../format/format.js';

// An automatic copy older than this asks for a backup.
export const BACKUP_MAX_AGE_DAYS = 7;

const ALERT = { kind: 'alert', symbol: '\u26A0\uFE0F' };
const INFO = { kind: 'info', symbol: '\u2139\uFE0F' };
const SUCCESS = { kind: 'success', symbol: '\u2713' };

const plural = (count, one, many) => (count > 1 ? many : one);

/** One entry of the core's list, worded, with its destination. */
function booksEntry(entry) {
  if (entry.genre === 'brouillards') {
    return { ...INFO, id: 'brouillards', title: 'Brouillons à valider',
      desc: `${entry.nombre} ${plural(entry.nombre, 'pièce en attente', 'pièces en attente')} de validation`,
      place: 'Comptabilité', action: { route: '/comptabilite', section: 'brouillard' } };
  }
  if (entry.genre === 'stock_bas') {
    return { ...ALERT, id: 'stock_bas', title: 'Stock faible',
      desc: `${entry.nombre} ${plural(entry.nombre, 'article', 'articles')} sous le seuil minimum`,
      place: 'Stock', action: { route: '/stock' } };
  }
  if (entry.genre === 'exercice_a_cloturer') {
    return { ...ALERT, id: `exercice-${entry.annee}`, title: `Exercice ${entry.annee} à clôturer`,
      desc: `L'exercice ${entry.annee} est terminé mais n'est pas clôturé`,
      place: 'Rapports', action: { route: '/rapports' } };
  }
  return null;
}

/** The date in a copy's name ("tamarel-AAAA-MM-JJ….db"), or null. */
export function copyDate(name) {
  return /^tamarel-(\d{4}-\d{2}-\d{2})/.exec(String(name))?.[1] ?? null;
}

/** Whole days from `from` to `to` ("AAAA-MM-JJ" both), calendar days. */
export function daysBetween(from, to) {
  const day = (text) => Date.UTC(Number(text.slice(0, 4)), Number(text.slice(5, 7)) - 1, Number(text.slice(8, 10)));
  return Math.round((day(to) - day(from)) / 86400000);
}

/**
 * The backup entry for `copies` (the core's `lister_sauvegardes`, newest
 * first; null when the books keep none, as on a shared server) seen on
 * `today`: none ever, or the newest older than a week. Otherwise null.
 */
export function backupEntry(copies, today) {
  if (copies === null || copies === undefined) return null;
  const dates = copies.map((copy) => copyDate(copy.nom)).filter(Boolean).sort();
  const last = dates.at(-1);
  const base = { ...ALERT, id: 'sauvegarde', title: 'Sauvegarde à faire', place: 'Paramètres', action: { settings: true } };
  if (!last) return { ...base, desc: 'Aucune sauvegarde pour le moment' };
  if (daysBetween(last, today) <= BACKUP_MAX_AGE_DAYS) return null;
  return { ...base, desc: `Dernière sauvegarde le ${formatDate(last)}` };
}

/** The update entry for the announced `update` ({ version }), or null. */
export function updateEntry(update) {
  if (!update) return null;
  return { ...SUCCESS, id: 'mise-a-jour', title: 'Mise à jour disponible',
    desc: `La version ${update.version} peut être installée`, place: 'Mise à jour', action: { update: true } };
}

/**
 * Every entry, in this order: drafts, low stock, update, backup, the
 * exercices to close (oldest first). `books` is the core's list (null
 * while unknown).
 */
export function notificationEntries({ books, update, copies, today }) {
  const fromBooks = (books ?? []).map(booksEntry).filter(Boolean);
  const years = fromBooks.filter((entry) => entry.id.startsWith('exercice-'));
  const others = fromBooks.filter((entry) => !entry.id.startsWith('exercice-'));
  return [...others, updateEntry(update), backupEntry(copies, today), ...years].filter(Boolean);
}
