// Answers of the report commands for page tests (shapes as the core sends them).

const line = (code, libelle, total, more) => ({ code, libelle, total, ...more });

export const BILAN = {
  cloture: false,
  equilibre: true,
  actif: [
    line('AM', 'Matériel, mobilier et actifs biologiques', false, { brut: 1800000, amortissements: 30000, net: 1770000, net_precedent: null }),
    line('AZ', 'TOTAL ACTIF IMMOBILISE', true, { brut: 1800000, amortissements: 30000, net: 1770000, net_precedent: null }),
    line('BZ', 'TOTAL GENERAL', true, { brut: 19082000, amortissements: 30000, net: 19052000, net_precedent: null }),
  ],
  passif: [
    line('CA', 'Capital', false, { montant: 10000000, montant_precedent: null }),
    line('CJ', "Résultat net de l'exercice (bénéfice + ou perte -)", false, { montant: 2305000, montant_precedent: null }),
    line('DZ', 'TOTAL GENERAL', true, { montant: 19052000, montant_precedent: null }),
  ],
};

export const RESULTAT = [
  line('TA', 'Ventes de marchandises', false, { montant: 6000000, montant_precedent: 5000000 }),
  line('RA', 'Achats de marchandises', false, { montant: -4000000, montant_precedent: -3000000 }),
  line('XI', 'RESULTAT NET (XG + XH + RQ + RS)', true, { montant: 2305000, montant_precedent: 2000000 }),
];

export const BALANCE = {
  comptes: [
    { compte: '1013', intitule: 'Capital souscrit, appelé, versé, non amorti', debit: 0, credit: 10000000, solde_debiteur: 0, solde_crediteur: 10000000,
      ouverture_debiteur: 0, ouverture_crediteur: 0, cloture_debiteur: 0, cloture_crediteur: 10000000 },
    { compte: '5211', intitule: 'Banques en monnaie nationale', debit: 10000000, credit: 0, solde_debiteur: 10000000, solde_crediteur: 0,
      ouverture_debiteur: 0, ouverture_crediteur: 0, cloture_debiteur: 10000000, cloture_crediteur: 0 },
    { compte: '5711', intitule: 'Caisse en monnaie nationale', debit: 0, credit: 0, solde_debiteur: 0, solde_crediteur: 0,
      ouverture_debiteur: 250000, ouverture_crediteur: 0, cloture_debiteur: 250000, cloture_crediteur: 0 },
  ],
  totaux: { debit: 10000000, credit: 10000000, solde_debiteur: 10000000, solde_crediteur: 10000000,
    ouverture_debiteur: 250000, ouverture_crediteur: 0, cloture_debiteur: 10250000, cloture_crediteur: 10000000 },
  equilibree: true,
};

const ledgerLine = (date, piece, libelle, debit, credit, solde) => ({ date, piece, libelle, debit, credit, solde });

export const GRAND_LIVRE_PAGES = [
  {
    comptes: [
      { compte: '1013', intitule: 'Capital', solde_ouverture: 0, solde_cloture: -10000000,
        lignes: [ledgerLine('2026-04-02', 'BQ-2026-0001', 'Apport', 0, 10000000, -10000000)] },
      { compte: '5211', intitule: 'Banques', solde_ouverture: 0, solde_cloture: 10000000,
        lignes: [ledgerLine('2026-04-02', 'BQ-2026-0001', 'Apport', 10000000, 0, 10000000)] },
    ],
    suivant: 'c1',
  },
  {
    comptes: [
      { compte: '5211', intitule: 'Banques', solde_ouverture: 10000000, solde_cloture: 9700000,
        lignes: [ledgerLine('2026-04-25', 'BQ-2026-0002', 'Loyer', 0, 300000, 9700000)] },
    ],
    suivant: null,
  },
];
