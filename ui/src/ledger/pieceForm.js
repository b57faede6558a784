// The voucher editor's form: its texts, their reading and the checks made
// before anything reaches the core.
import { amountText, parseFcfa } from '../format/amountInput.js';
import { isJournal, DEFAULT_JOURNAL } from './journals.js';
import { pieceTotals } from './balance.js';
import { formatAmount } from '../format/format.js';

let nextKey = 0;

/** An empty line of the editor; `key` identifies it while lines come and go. */
export function emptyLine() {
  nextKey += 1;
  return { key: nextKey, compte: '', libelle: '', debit: '', credit: '' };
}

/** The form of a new voucher dated `today` ("YYYY-MM-DD"): two empty lines. */
export function emptyPieceForm(today) {
  return { date: today, journal: DEFAULT_JOURNAL, libelle: '', reference: '', lignes: [emptyLine(), emptyLine()] };
}

/** The form that edits a stored draft. */
export function pieceToForm(piece) {
  return {
    date: piece.date,
    journal: piece.journal,
    libelle: piece.libelle ?? '',
    reference: piece.reference ?? '',
    lignes: piece.lignes.map((ligne) => ({
      ...emptyLine(),
      compte: ligne.compte,
      libelle: ligne.libelle ?? '',
      debit: amountText(ligne.debit),
      credit: amountText(ligne.credit),
    })),
  };
}

/** True when the user typed nothing in the line: such a line is left out. */
export function isBlankLine(line) {
  return ['compte', 'libelle', 'debit', 'credit'].every((key) => String(line[key] ?? '').trim() === '');
}

/**
 * Reads the amounts of every line for the live totals: an amount that does
 * not read adds 0 to the sums, which the editor therefore does not show
 * while `invalid` is above 0 (the line's field says why).
 * Returns { debit, credit, ecart, balanced, invalid } where `invalid` counts
 * the unreadable amounts.
 */
export function liveTotals(lines) {
  let invalid = 0;
  const amounts = lines.map((line) => {
    const debit = parseFcfa(line.debit, 'Débit');
    const credit = parseFcfa(line.credit, 'Crédit');
    invalid += (debit.error ? 1 : 0) + (credit.error ? 1 : 0);
    return { debit: debit.value ?? 0, credit: credit.value ?? 0 };
  });
  return { ...pieceTotals(amounts), invalid };
}

/**
 * Checks line number `n` (from 1) of the form; returns { line } with its
 * amounts as numbers or { error } naming the line.
 */
export function validateLine(line, n) {
  const where = `Ligne ${n}`;
  const compte = String(line.compte ?? '').trim();
  if (compte === '') return { error: `${where} : choisissez un compte.` };
  const debit = parseFcfa(line.debit, `${where}, débit`);
  if (debit.error) return debit;
  const credit = parseFcfa(line.credit, `${where}, crédit`);
  if (credit.error) return credit;
  if ((debit.value > 0) === (credit.value > 0)) {
    return { error: `${where} : renseignez soit un débit, soit un crédit (un seul des deux, supérieur à 0).` };
  }
  return { line: { compte, libelle: String(line.libelle ?? '').trim(), debit: debit.value, credit: credit.value } };
}

/**
 * Takes the editor's form; returns { piece } (the voucher as `add_piece`
 * takes it, blank lines left out) or { error }: the first refusal in form
 * order, a French sentence. A voucher has at least two lines and balances.
 */
export function validatePiece(form) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(String(form.date ?? ''))) return { error: 'Veuillez renseigner la date de la pièce.' };
  if (!isJournal(form.journal)) return { error: 'Veuillez choisir un journal.' };
  const libelle = String(form.libelle ?? '').trim();
  if (libelle === '') return { error: 'Veuillez renseigner le libellé de la pièce.' };
  const lignes = [];
  for (const [index, line] of form.lignes.entries()) {
    if (isBlankLine(line)) continue;
    const result = validateLine(line, index + 1);
    if (result.error) return result;
    lignes.push(result.line);
  }
  if (lignes.length < 2) return { error: 'Une pièce compte au moins deux lignes.' };
  const totals = pieceTotals(lignes);
  if (!Number.isSafeInteger(totals.debit) || !Number.isSafeInteger(totals.credit)) {
    return { error: 'Le total de la pièce dépasse la limite des montants acceptés.' };
  }
  if (!totals.balanced) {
    return { error: `Pièce déséquilibrée : écart de ${formatAmount(Math.abs(totals.ecart))} entre débit et crédit. Enregistrement impossible.` };
  }
  return {
    piece: { date: form.date, journal: form.journal, libelle, reference: String(form.reference ?? '').trim(), lignes },
  };
}
