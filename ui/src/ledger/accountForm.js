// The "Ajouter un sous-compte" form of the chart view.

/** The form as the view opens it. */
export function emptyAccountForm() {
  return { numero: '', intitule: '' };
}

/**
 * Takes the form's texts; returns { compte } as `add_compte` takes it or
 * { error } in French. Whether the number extends an existing account is
 * the core's to say (its text is shown as it stands).
 */
export function validateAccount(form) {
  const numero = String(form.numero ?? '').trim();
  const intitule = String(form.intitule ?? '').trim();
  if (numero === '') return { error: 'Veuillez renseigner le numéro du compte.' };
  if (!/^\d+$/.test(numero)) return { error: `Le numéro de compte « ${numero} » ne doit contenir que des chiffres.` };
  if (numero.length < 2) return { error: 'Un sous-compte a au moins deux chiffres : une classe ne se crée pas.' };
  if (intitule === '') return { error: 'Veuillez renseigner l’intitulé du compte.' };
  return { compte: { numero, intitule } };
}
