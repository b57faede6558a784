// Which actions a purchase or a sale offers in its state.

/**
 * Purchase: Recevoir and Annuler while "En attente", Payer once "Reçu",
 * Retourner (to the supplier) once "Reçu" or "Payé".
 */
export function purchaseActions(statut) {
  return {
    recevoir: statut === 'En attente',
    annuler: statut === 'En attente',
    payer: statut === 'Reçu',
    retourner: statut === 'Reçu' || statut === 'Payé',
  };
}

/** Sale: Valider while a draft, Encaisser once validated, the invoice once numbered. */
export function saleActions(etat) {
  return {
    valider: etat === 'Brouillon',
    encaisser: etat === 'Validée',
    facture: etat === 'Validée' || etat === 'Encaissée',
  };
}

/** The motives of the "Sortie de stock" dialog. */
export const EXIT_MOTIVES = ['Vente', 'Consommation', 'Perte'];

/** The whole span of dates, for the lists that are not filtered by period. */
export const ALL_DATES = { du: '0001-01-01', au: '9999-12-31' };

/** Today as YYYY-MM-DD in the computer's time zone. */
export function today(now = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}
