// Reads the "Sortie de stock" dialog into the core command it sends.
import { readLines, readTaux } from './documentForm.js';
import { PARTY_KINDS } from '../parties/partyForm.js';

/**
 * Takes the dialog's fields ({motif, client, date, taux, article, quantite})
 * and its sale lines. A sale gives add_vente {vente}; a consumption or a
 * loss gives ajuster_stock with the quantity taken out (negative) and the
 * motive. Returns { command, args } or { error }.
 */
export function readExit(form, lines) {
  if (!form.date) return { error: 'Veuillez renseigner la date.' };
  if (form.motif === 'Vente') {
    const client = String(form.client ?? '').trim();
    if (client === '' || client === PARTY_KINDS.client.prompt) return { error: 'Veuillez renseigner le client.' };
    const taux = readTaux(form.taux);
    if (taux.error) return taux;
    const lignes = readLines(lines);
    if (lignes.error) return lignes;
    return {
      command: 'add_vente',
      args: { vente: { date: form.date, client: form.client.trim(), taux_tva: taux.value, lignes: lignes.value } },
    };
  }
  if (String(form.article) === '') return { error: 'Choisissez un article.' };
  const quantite = Number(String(form.quantite).trim());
  if (String(form.quantite).trim() === '' || !Number.isInteger(quantite) || quantite <= 0) {
    return { error: 'La quantité doit être un entier positif.' };
  }
  return {
    command: 'ajuster_stock',
    args: { article: Number(form.article), quantite: -quantite, motif: form.motif, date: form.date },
  };
}
