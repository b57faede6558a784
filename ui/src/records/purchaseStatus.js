// Reading a purchase's free-text status.

/** True only for the exact status "Payé"; every other text counts as pending. */
export function isPaid(achat) {
  return achat.statut === 'Payé';
}
