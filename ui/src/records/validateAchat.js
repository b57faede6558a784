// Checks the "Nouvel achat" form before anything reaches the core.
import { isoDay } from '../format/format.js';
import { parseRequiredFcfa } from '../format/amountInput.js';
import { PARTY_KINDS } from '../parties/partyForm.js';
import { readAll, readChoice, readText } from './fields.js';

/** The supplier choice's first option, as the party choice draws it. */
export const SUPPLIER_PROMPT = PARTY_KINDS.fournisseur.prompt;
/** Every new purchase starts unpaid: the dialog has no status field. */
export const NEW_PURCHASE_STATUS = 'En attente';

/** The form as the dialog opens it, dated `today` (the computer's day unless given). */
export function emptyAchatForm(today = isoDay()) {
  return { fournisseur: SUPPLIER_PROMPT, date: today, reference: '', montant: '', description: '' };
}

/**
 * Takes the form's texts; returns { record } (an `Achat` without id, status
 * "En attente") or { error }. The description is not part of the record and
 * is neither checked nor stored.
 */
export function validateAchat(form) {
  return readAll({
    fournisseur: () => readChoice(form.fournisseur, SUPPLIER_PROMPT, 'Veuillez sélectionner un fournisseur.'),
    date: () => readText(form.date, 'Date'),
    reference: () => readText(form.reference, 'Référence'),
    montant: () => parseRequiredFcfa(form.montant, 'Montant'),
    statut: () => ({ value: NEW_PURCHASE_STATUS }),
  });
}

/** How a purchase is saved: command, argument key, check and confirmation. */
export const ACHAT_KIND = {
  command: 'add_achat', key: 'achat', validate: validateAchat,
  confirm: (record) => `Achat ${record.reference} enregistré.`,
};
