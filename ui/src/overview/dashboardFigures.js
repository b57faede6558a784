// What the dashboard's cards and table say, from the answer of the core's
// `tableau_de_bord` (figures in whole FCFA, dates "AAAA-MM-JJ").
import { formatAmount, formatDate } from '../format/format.js';

export const GREEN = '#2ecc71';
export const RED = '#e74c3c';
export const GREY = '#7f8c8d';

/**
 * The change from `previous` to `current` in whole percent (halves away from
 * zero), or null when `previous` is 0: no ratio to a month without figures.
 */
export function percentChange(current, previous) {
  if (!previous) return null;
  const ratio = ((current - previous) / Math.abs(previous)) * 100;
  return Math.sign(ratio) * Math.round(Math.abs(ratio));
}

/**
 * The trend line of a month's figure against the month before:
 * { text: "+12% ce mois", direction: 'up' | 'down' | null, color }.
 * Without a previous month the text is "— ce mois" in grey, as for 0%.
 */
export function monthTrend(current, previous) {
  const change = percentChange(current, previous);
  if (change === null) return { text: '— ce mois', direction: null, color: GREY, hint: 'Le mois précédent est à 0 : pas de comparaison' };
  if (change > 0) return { text: `+${change}% ce mois`, direction: 'up', color: GREEN };
  if (change < 0) return { text: `${change}% ce mois`, direction: 'down', color: RED };
  return { text: '0% ce mois', direction: null, color: GREY };
}

/** "1 alerte de stock bas", "15 alertes de stock bas" (0 and 1 singular). */
export function alertsText(count) {
  return count > 1 ? `${count} alertes de stock bas` : `${count} alerte de stock bas`;
}

/** The résultat's trend line: bénéfice in green, perte in red, naming the exercice. */
export function resultTrend(resultat, annee) {
  if (resultat > 0) return { text: `Bénéfice de l'exercice ${annee}`, direction: 'up', color: GREEN };
  if (resultat < 0) return { text: `Perte de l'exercice ${annee}`, direction: 'down', color: RED };
  return { text: `Résultat nul de l'exercice ${annee}`, direction: null, color: GREY };
}

/**
 * The four cards, in their fixed order and with their fixed titles:
 * [{ label, value, trend: { text, direction, color, hint? } }].
 */
export function dashboardCards(answer) {
  const { mois, mois_precedent: before, exercice, articles } = answer;
  return [
    { label: "Chiffre d'affaires", value: formatAmount(mois.chiffre_affaires),
      trend: monthTrend(mois.chiffre_affaires, before.chiffre_affaires) },
    { label: 'Achats du mois', value: formatAmount(mois.achats), trend: monthTrend(mois.achats, before.achats) },
    { label: 'Articles en stock', value: String(articles.nombre),
      trend: { text: alertsText(articles.alertes), direction: null, color: GREY } },
    { label: 'Bénéfice net', value: formatAmount(exercice.resultat), trend: resultTrend(exercice.resultat, exercice.annee) },
  ];
}

/** The cards before the books have answered: no figure is shown, none is invented. */
export function waitingCards() {
  const waiting = { text: '…', direction: null, color: GREY };
  return ["Chiffre d'affaires", 'Achats du mois', 'Articles en stock', 'Bénéfice net']
    .map((label) => ({ label, value: '…', trend: waiting }));
}

/** The rows of "Dernières transactions": { key, date, type, description, montant } as shown. */
export function transactionRows(answer) {
  return answer.transactions.map((t) => ({
    key: t.numero,
    date: formatDate(t.date),
    type: t.type,
    description: t.numero ? `${t.libelle} (${t.numero})` : t.libelle,
    montant: formatAmount(t.montant),
  }));
}
