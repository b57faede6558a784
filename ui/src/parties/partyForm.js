// The supplier and client records as the dialogs show and send them: the
// texts of each kind, the form's fields, its reading before anything reaches
// the core, and the search of the party choice.

/** What each kind of party is called where the user meets it. */
export const PARTY_KINDS = {
  fournisseur: {
    prompt: 'Sélectionner un fournisseur',
    create: 'Nouveau fournisseur…',
    title: 'Nouveau fournisseur',
    editTitle: 'Modifier le fournisseur',
    search: 'Rechercher un fournisseur',
    family: '401',
    example: '4011001',
  },
  client: {
    prompt: 'Sélectionner un client',
    create: 'Nouveau client…',
    title: 'Nouveau client',
    editTitle: 'Modifier le client',
    search: 'Rechercher un client',
    family: '411',
    example: '4111001',
  },
};

/** The dialog's fields in order: [key, label, placeholder, input type, full width]. */
export const PARTY_FIELDS = [
  ['raison_sociale', 'Raison sociale', 'Nom ou raison sociale', 'text', true],
  ['ninea', 'NINEA', 'Ex: 0012345 2G3', 'text'],
  ['rccm', 'RCCM', 'Ex: SN-DKR-2020-B-123', 'text'],
  ['adresse', 'Adresse', 'Rue, quartier, ville', 'text', true],
  ['telephone', 'Téléphone', 'Ex: 77 000 00 00', 'tel'],
  ['email', 'E-mail', 'contact@societe.sn', 'email'],
  ['conditions_paiement', 'Conditions de paiement', 'Ex: 30 jours fin de mois', 'text'],
  ['compte', 'Compte', 'Automatique', 'text'],
];

/** Beyond this many parties the choice gets a search box. */
export const SEARCH_THRESHOLD = 8;

/** The form as the dialog opens it: blank, or the fields of `party`. */
export function emptyPartyForm(party = null) {
  return Object.fromEntries(PARTY_FIELDS.map(([key]) => [key, String(party?.[key] ?? '')]));
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/**
 * Reads the dialog's texts for a party of kind `genre`. Returns { tiers }
 * (the record add_tiers and update_tiers take, texts trimmed, no account
 * when left empty) or { error } with the French sentence to show.
 */
export function readPartyForm(genre, form) {
  const kind = PARTY_KINDS[genre];
  const tiers = { genre };
  for (const [key] of PARTY_FIELDS) tiers[key] = String(form[key] ?? '').trim();
  if (tiers.raison_sociale === '') return { error: 'Veuillez renseigner le champ « Raison sociale ».' };
  if (tiers.email !== '' && !EMAIL.test(tiers.email)) {
    return { error: `L'adresse e-mail « ${tiers.email} » n'est pas valide (exemple : contact@societe.sn).` };
  }
  if (tiers.compte === '') {
    delete tiers.compte;
  } else if (!/^\d+$/.test(tiers.compte) || !tiers.compte.startsWith(kind.family) || tiers.compte.length <= 4) {
    return { error: `Le compte doit être un sous-compte de ${kind.family} (par exemple ${kind.example}), ou rester vide.` };
  }
  return { tiers };
}

const folded = (text) => String(text ?? '').normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();

/**
 * The parties whose raison sociale, NINEA, telephone or account holds
 * `query` (accents and case ignored); all of them for a blank query.
 */
export function filterParties(parties, query) {
  const wanted = folded(query).trim();
  if (wanted === '') return parties;
  return parties.filter((p) => [p.raison_sociale, p.ninea, p.telephone, p.compte].some((t) => folded(t).includes(wanted)));
}

/**
 * The choice's option names: the prompt, the parties found, and the
 * creation entry; `chosen` stays listed even when the search hides it, so
 * the select never shows another name than the form's.
 */
export function partyOptions(genre, parties, query, chosen) {
  const kind = PARTY_KINDS[genre];
  const names = filterParties(parties, query).map((p) => p.raison_sociale);
  if (chosen && chosen !== kind.prompt && !names.includes(chosen)) names.unshift(chosen);
  return [kind.prompt, ...names, kind.create];
}
