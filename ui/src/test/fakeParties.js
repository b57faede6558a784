// A stand-in for the core's parties commands, for page tests: suppliers and
// clients with their next free accounts and the core's French refusals for
// a taken name, and the company's identity (one record or none).

/** The parties the fake books start with (a test may give its own). */
export const SAMPLE_PARTIES = [
  { genre: 'fournisseur', raison_sociale: 'Fournisseur A' },
  { genre: 'fournisseur', raison_sociale: 'Fournisseur B' },
  { genre: 'fournisseur', raison_sociale: 'Fournisseur C' },
  { genre: 'client', raison_sociale: 'Client Kone', adresse: 'Avenue Bourguiba, Dakar' },
];

/** The identity the fake books start with, unless a test asks for none. */
export const SAMPLE_IDENTITY = {
  raison_sociale: 'Quincaillerie Ndiaye', forme_juridique: 'SARL', ninea: '0012345 2G3', rccm: 'SN-DKR-2020-B-123',
  adresse: 'Rue 10, Dakar', telephone: '33 800 00 00', regime_tva: 'Réel normal', premier_exercice: 2026, logo: null,
};

const FIELDS = ['raison_sociale', 'ninea', 'rccm', 'adresse', 'telephone', 'email', 'conditions_paiement'];

/**
 * Takes the starting parties and identity; returns { handlers, state } where
 * a handler throws the core's refusal text.
 */
export function createFakeParties(parties = SAMPLE_PARTIES, identity = SAMPLE_IDENTITY) {
  const state = { tiers: [], identite: identity };
  const nextAccount = (genre) => {
    const parent = genre === 'fournisseur' ? '4011' : '4111';
    const taken = state.tiers.filter((t) => t.compte.startsWith(parent)).length;
    return `${parent}${String(taken + 1).padStart(3, '0')}`;
  };
  const store = (tiers, id) => {
    if (state.tiers.some((t) => t.genre === tiers.genre && t.raison_sociale === tiers.raison_sociale && t.id !== id)) {
      throw `${tiers.genre === 'fournisseur' ? 'Un fournisseur' : 'Un client'} nommé « ${tiers.raison_sociale} » existe déjà.`;
    }
    const record = { id, genre: tiers.genre, utilise: false, compte: tiers.compte ?? nextAccount(tiers.genre) };
    for (const key of FIELDS) record[key] = tiers[key] ?? '';
    return record;
  };
  for (const p of parties) state.tiers.push(store(p, state.tiers.length + 1));
  const byName = (a, b) => a.raison_sociale.localeCompare(b.raison_sociale);
  const handlers = {
    get_tiers: ({ genre }) => state.tiers.filter((t) => !genre || t.genre === genre).sort(byName),
    add_tiers: ({ tiers }) => {
      const record = store(tiers, state.tiers.length + 1);
      state.tiers.push(record);
      return record;
    },
    update_tiers: ({ id, tiers }) => {
      const index = state.tiers.findIndex((t) => t.id === id);
      if (index < 0) throw `Tiers introuvable : ${id}.`;
      state.tiers[index] = store({ compte: state.tiers[index].compte, ...tiers }, id);
      return state.tiers[index];
    },
    delete_tiers: ({ id }) => {
      state.tiers = state.tiers.filter((t) => t.id !== id);
      return { id };
    },
    get_identite_entreprise: () => state.identite,
    set_identite_entreprise: ({ identite }) => {
      if (!String(identite?.raison_sociale ?? '').trim()) throw "La raison sociale de l'entreprise est obligatoire.";
      state.identite = { logo: state.identite?.logo ?? null, ...identite };
      return state.identite;
    },
  };
  return { handlers, state };
}
