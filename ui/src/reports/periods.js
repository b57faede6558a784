// What a period of the filter means: "Avril 2026" is the month, "Exercice
// 2026" the calendar year (an exercice is a calendar year).

const MONTHS = ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août',
  'septembre', 'octobre', 'novembre', 'décembre'];

const pad = (n) => String(n).padStart(2, '0');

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
 * The period line of a card once a period has been applied: the statements
 * of the year show their exercice (drawn from its start to the end of the
 * period), the stock keeps its counting date, the others show the period.
 */
export function cardPeriod(report, range) {
  if (report.rapport === 'bilan' || report.rapport === 'compte_resultat') return `Exercice ${range.exercice}`;
  if (report.rapport === 'etat_stocks') return report.periode;
  return range.label;
}
