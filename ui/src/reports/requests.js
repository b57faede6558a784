// Which core command draws each report, with which arguments. The figures
// are computed by the core; the page only asks and draws.
import { stockDay } from './periods.js';

/**
 * Takes a report of the catalogue, a period range (periodRange) and the
 * "brouillard inclus" switch; returns [command, args].
 */
export function reportRequest(report, range, brouillard) {
  const { du, au, exercice } = range;
  switch (report.rapport) {
    case 'bilan': return ['get_bilan', { exercice, au, brouillard }];
    case 'compte_resultat': return ['get_compte_resultat', { exercice, du: `${exercice}-01-01`, au, brouillard }];
    case 'balance': return ['get_balance', { du, au, brouillard }];
    case 'grand_livre': return ['get_grand_livre', { du, au, brouillard }];
    case 'etat_stocks': return ['get_etat_stocks', { date: stockDay(range) }];
    case 'journal_achats': return ['get_journal_achats', { du, au }];
    default: throw new Error(`rapport inconnu : ${report.rapport}`);
  }
}

/**
 * The arguments of exporter_rapport for a report, period, switch and format
 * (the statements of the year run from the start of the exercice).
 */
export function exportRequest(report, range, brouillard, format) {
  const fromYearStart = report.rapport === 'bilan' || report.rapport === 'compte_resultat';
  const du = fromYearStart ? `${range.exercice}-01-01` : range.du;
  return { rapport: report.rapport, du, au: range.au, format, brouillard };
}

/** True for the reports read from the journal, which know drafts. */
export function readsJournal(report) {
  return ['bilan', 'compte_resultat', 'balance', 'grand_livre'].includes(report.rapport);
}
