// Checks the "Nouvelle écriture comptable" form before anything reaches the core.
import { isoDay } from '../format/format.js';
import { readAll, readOptionalAmount, readText } from './fields.js';

export const ONE_SIDE_ONLY = 'Une écriture porte soit un débit, soit un crédit : renseignez un seul des deux montants, supérieur à 0.';

/** The form as the dialog opens it, dated `today` (the computer's day unless given). */
export function emptyEcritureForm(today = isoDay()) {
  return { date: today, piece: '', compte: '', libelle: '', debit: '', credit: '' };
}

/**
 * Takes the form's texts; returns { record } (an `Ecriture` without id) or
 * { error }. An entry is one side of a transaction: exactly one of debit and
 * credit is greater than 0 and the other is 0 (an empty amount counts as 0).
 */
export function validateEcriture(form) {
  const result = readAll({
    date: () => readText(form.date, 'Date'),
    piece: () => readText(form.piece, 'N° de pièce'),
    compte: () => readText(form.compte, 'Compte'),
    libelle: () => readText(form.libelle, 'Libellé'),
    debit: () => readOptionalAmount(form.debit, 'Débit'),
    credit: () => readOptionalAmount(form.credit, 'Crédit'),
  });
  if (result.error) return result;
  const { debit, credit } = result.record;
  const oneSide = (debit > 0 && credit === 0) || (credit > 0 && debit === 0);
  return oneSide ? result : { error: ONE_SIDE_ONLY };
}

/** How a journal entry is saved: command, argument key, check and confirmation. */
export const ECRITURE_KIND = {
  command: 'add_ecriture', key: 'ecriture', validate: validateEcriture,
  confirm: (record) => `Écriture de la pièce ${record.piece} enregistrée.`,
};
