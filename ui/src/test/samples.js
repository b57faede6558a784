// Rows as the core lists them, for page tests.
export const ARTICLES = [
  { code: 'ART-001', nom: 'Cahier 100 pages', quantite: 150, seuil_min: 50, prix_unitaire: 500.0, categorie: 'Fournitures' },
  { code: 'ART-002', nom: 'Stylo bleu', quantite: 30, seuil_min: 100, prix_unitaire: 150.0, categorie: 'Fournitures' },
  { code: 'ART-003', nom: 'Ramette papier A4', quantite: 80, seuil_min: 20, prix_unitaire: 3500.0, categorie: 'Papeterie' },
  { code: 'ART-004', nom: 'Agrafeuse', quantite: 15, seuil_min: 25, prix_unitaire: 2500.0, categorie: 'Accessoires' },
];
export const ACHATS = [
  { date: '2026-04-25', fournisseur: 'Fournisseur A', reference: 'ACH-001', montant: 450000.0, statut: 'Payé' },
  { date: '2026-04-23', fournisseur: 'Fournisseur B', reference: 'ACH-002', montant: 320000.0, statut: 'En attente' },
  { date: '2026-04-20', fournisseur: 'Fournisseur C', reference: 'ACH-003', montant: 180000.0, statut: 'payé' },
];
export const ECRITURES = [
  { date: '2026-04-25', compte: '601', libelle: 'Achat de marchandises', debit: 450000.0, credit: 0.0, piece: 'FAC-001' },
  { date: '2026-04-25', compte: '401', libelle: 'Fournisseur A', debit: 0.0, credit: 450000.0, piece: 'FAC-001' },
  { date: '2026-04-24', compte: '411', libelle: 'Client X', debit: 120000.0, credit: 0.0, piece: 'VTE-045' },
  { date: '2026-04-24', compte: '701', libelle: 'Vente de marchandises', debit: 0.0, credit: 120000.0, piece: 'VTE-045' },
];
// A small part of the chart of accounts, as get_comptes lists it.
export const CHART = [
  ['4', 'Comptes de tiers'], ['40', 'Fournisseurs, dettes et comptes rattachés'], ['401', 'Fournisseurs, dettes en compte'],
  ['4011', 'Fournisseurs'], ['41', 'Clients et comptes rattachés'], ['411', 'Clients'], ['445', "État, TVA récupérable"],
  ['5', 'Comptes de trésorerie'], ['52', 'Banques'], ['521', 'Banques locales'], ['571', 'Caisse siège social'],
  ['6', 'Comptes de charges'], ['60', 'Achats et variations de stocks'], ['601', 'Achats de marchandises'],
  ['6011', 'Achats de marchandises dans la Région'], ['605', 'Autres achats'], ['6052', "Fournitures non stockables – Électricité"],
  ['7', 'Comptes de produits'], ['70', 'Ventes'], ['701', 'Ventes de marchandises'],
].map(([numero, intitule]) => ({ numero, intitule, classe: Number(numero[0]) }));
