// What a period of the filter means: "Avril 2026" is the month, "Exercice
// 2026" the calendar year (an exercice is a calendar year), "Période libre"
// the days the user types.
import { formatDate, isoDay } from '../format/format.js';

const MONTHS = ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août',
  'septembre', 'octobre', 'novembre', 'décembre'];

const pad = (n) => String(n).padStart(2, '0');

/** The choice that lets the user type both ends of the period. */
export const FREE_PERIOD = 'Période libre';

const capitalized = (text) => text.charAt(0).toUpperCase() + text.slice(1);

/**
 * The choices of the period filter on `today` ("YYYY-MM-DD"): its month and
 * the eleven before it, newest first, then its exercice and the two before,
 * then the free period. The first is the one the page opens on.
 */
export function periodChoices(today = isoDay()) {
  const year = Number(today.slice(0, 4));
  const month = Number(today.slice(5, 7)) - 1;
  const months = Array.from({ length: 12 }, (_, back) => {
    const index = (month - back + 12) % 12;
    return `${capitalized(MONTHS[index])} ${year - (back > month ? 1 : 0)}`;
  });
  return [...months, `Exercice ${year}`, `Exercice ${year - 1}`, `Exercice ${year - 2}`, FREE_PERIOD];
}

/**
 * The free period from `du` to `au` ("YYYY-MM-DD"), as periodRange answers
 * it, or { error } in French when a date is missing or the period is
 * inverted. Its exercice is the year of its end.
 */
export function freeRange(du, au) {
  if (!du || !au) return { error: 'Indiquez les deux dates de la période.' };
  if (du > au) return { error: 'La période est vide : la date « Du » suit la date « Au ».' };
  const label = `Du ${formatDate(du)} au ${formatDate(au)}`;
  return { label, du, au, exercice: Number(au.slice(0, 4)), annuel: false };
}

/**
 * Takes a period label; returns { label, du, au, exercice, annuel } with the
 * dates as "YYYY-MM-DD", or null for a label that is neither a month nor an
 * exercice.
 */
export function periodRange(label) {
  const year = /^Exercice (\d{4})$/.exec(label);
  if (year) {
    const y = Number(year[1]);
    return { label, du: `${y}-01-01`, au: `${y}-12-31`, exercice: y, annuel: true };
  }
  const month = /^(\p{L}+) (\d{4})$/u.exec(label);
  const index = month ? MONTHS.indexOf(month[1].toLowerCase()) : -1;
  if (index < 0) return null;
  const y = Number(month[2]);
  const last = new Date(Date.UTC(y, index + 1, 0)).getUTCDate();
  return { label, du: `${y}-${pad(index + 1)}-01`, au: `${y}-${pad(index + 1)}-${pad(last)}`, exercice: y, annuel: false };
}

/** "Du 01/04/2026 au 30/04/2026". */
export function periodText({ du, au }) {
  const fr = (d) => `${d.slice(8, 10)}/${d.slice(5, 7)}/${d.slice(0, 4)}`;
  return `Du ${fr(du)} au ${fr(au)}`;
}

/**
 * The period line of a card: the statements of the year show their
 * exercice (drawn from its start to the end of the period), the stock the
 * day it is counted at, the others the period.
 */
export function cardPeriod(report, range) {
  if (report.rapport === 'bilan' || report.rapport === 'compte_resultat') return `Exercice ${range.exercice}`;
  if (report.rapport === 'etat_stocks') return formatDate(stockDay(range));
  return range.label;
}

/** The day the stock is valued at for a period: its end, or today if sooner. */
export function stockDay(range, today = isoDay()) {
  return range.au < today ? range.au : today;
}
