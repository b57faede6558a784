// The one invariant of a voucher: its debits equal its credits.

/**
 * Takes lines with numeric `debit` and `credit`; returns the sums, the
 * "écart" (debit minus credit: positive when debits exceed credits) and
 * `balanced` (true when the écart is 0).
 */
export function pieceTotals(lines) {
  let debit = 0;
  let credit = 0;
  for (const line of lines) {
    debit += Number(line.debit) || 0;
    credit += Number(line.credit) || 0;
  }
  return { debit, credit, ecart: debit - credit, balanced: debit === credit };
}

/**
 * True when a stored voucher can be validated: at least two lines and
 * balanced. Returns the reason in French otherwise ({ ok, reason }).
 */
export function validationReadiness(piece) {
  const lines = piece.lignes ?? [];
  if (lines.length < 2) return { ok: false, reason: 'Une pièce doit compter au moins deux lignes.' };
  const { balanced } = pieceTotals(lines);
  if (!balanced) return { ok: false, reason: 'Pièce déséquilibrée : débit et crédit diffèrent.' };
  return { ok: true, reason: null };
}

/**
 * How the editor shows its live totals ({ debit, credit, balanced, invalid }):
 * { state: 'balanced' | 'unbalanced' | 'empty', note } with the French note.
 */
export function balanceState(totals) {
  if (totals.invalid > 0) return { state: 'unbalanced', note: 'Montant illisible : entiers en FCFA seulement' };
  if (!totals.balanced) return { state: 'unbalanced', note: 'Pièce déséquilibrée : enregistrement impossible' };
  if (totals.debit === 0) return { state: 'empty', note: 'Saisissez les montants' };
  return { state: 'balanced', note: 'Pièce équilibrée' };
}
