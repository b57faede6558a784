/** The line under the account field: the chosen account's label, or a warning. */
export function AccountHint({ value, chosen }) {
  if (chosen) return <small class="account-hint">{chosen.intitule}</small>;
  if (String(value ?? '').trim() === '') return <small class="account-hint">&nbsp;</small>;
  return <small class="account-hint account-hint-unknown">Compte absent du plan</small>;
}
