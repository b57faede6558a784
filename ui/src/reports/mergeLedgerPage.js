/**
 * Appends a further page of the grand livre to what is shown: an account
 * that continues from the previous page gets the new lines and the closing
 * balance; new accounts follow. Returns a new object.
 */
export function mergeLedgerPage(shown, page) {
  const comptes = shown.comptes.map((account) => ({ ...account, lignes: [...account.lignes] }));
  for (const account of page.comptes) {
    const last = comptes[comptes.length - 1];
    if (last && last.compte === account.compte) {
      last.lignes.push(...account.lignes);
      last.solde_cloture = account.solde_cloture;
    } else {
      comptes.push(account);
    }
  }
  return { ...page, comptes };
}
