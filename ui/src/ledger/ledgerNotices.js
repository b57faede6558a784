// The notices of the accounting page after a change the user made.

/** After the voucher editor saved `stored` (the core's answer) to the draft. */
export const savedNotice = (stored) => `Pièce ${stored?.reference || ''} enregistrée au brouillard.`.replace('  ', ' ');

/** After `piece` was reversed by `reversal` (the core's answer). */
export const reversedNotice = (piece, reversal) => `Pièce ${piece.numero} contre-passée par ${reversal?.numero}.`;

/** After the sub-account `compte` joined the chart. */
export const accountAddedNotice = (compte) => `Compte ${compte.numero} ajouté au plan.`;
