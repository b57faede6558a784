// Checks a "Nouvel achat" form that has lines: the purchase sent to
// add_achat_detaille.
import { readAll, readChoice, readText } from '../records/fields.js';
import { SUPPLIER_PROMPT } from '../records/validateAchat.js';
import { readLines, readTaux } from './documentForm.js';

/**
 * Takes the form's texts with `lines` and `taux`; returns { record }
 * ({date, fournisseur, reference, description, taux_tva, lignes}) or { error }.
 */
export function validateDetailedAchat(form) {
  return readAll({
    fournisseur: () => readChoice(form.fournisseur, SUPPLIER_PROMPT, 'Veuillez sélectionner un fournisseur.'),
    date: () => readText(form.date, 'Date'),
    reference: () => readText(form.reference, 'Référence'),
    description: () => ({ value: String(form.description ?? '') }),
    taux_tva: () => readTaux(form.taux),
    lignes: () => readLines(form.lines),
  });
}

/** How a purchase with lines is saved. */
export const DETAILED_ACHAT_KIND = {
  command: 'add_achat_detaille', key: 'achat', validate: validateDetailedAchat,
  confirm: (record, answer) => `Achat ${answer?.achat?.reference ?? record.reference} enregistré.`,
};
