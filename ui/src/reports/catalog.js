// The six reports of the Rapports page: card texts, kind (for the type
// filter), the route of each report and the name the core knows it by.

export const REPORTS = [
  { nom: 'Bilan comptable', description: 'État de la situation financière',
    slug: 'bilan', rapport: 'bilan', kind: 'États financiers' },
  { nom: 'Compte de résultat', description: "Charges et produits de l'exercice",
    slug: 'compte-de-resultat', rapport: 'compte_resultat', kind: 'États financiers' },
  { nom: 'Balance générale', description: 'Soldes de tous les comptes',
    slug: 'balance-generale', rapport: 'balance', kind: 'Rapports de gestion' },
  { nom: 'Grand livre', description: 'Détail des mouvements par compte',
    slug: 'grand-livre', rapport: 'grand_livre', kind: 'Rapports de gestion' },
  { nom: 'État des stocks', description: 'Inventaire valorisé',
    slug: 'etat-des-stocks', rapport: 'etat_stocks', kind: 'Inventaires' },
  { nom: 'Journal des achats', description: 'Récapitulatif des achats',
    slug: 'journal-des-achats', rapport: 'journal_achats', kind: 'Rapports de gestion' },
];

export const KINDS = ['Tous les rapports', 'États financiers', 'Rapports de gestion', 'Inventaires'];

export const REPORTS_PATH = '/rapports';

/** The path of a report's own page. */
export function reportPath(report) {
  return `${REPORTS_PATH}/${report.slug}`;
}

/** The report shown at `path` ("/rapports/bilan" → the Bilan), or undefined. */
export function reportAt(path) {
  const match = /^\/rapports\/([^/]+)\/?$/i.exec(path);
  return match ? REPORTS.find((report) => report.slug === match[1].toLowerCase()) : undefined;
}

/** True when the type filter `kind` keeps `report` in the foreground. */
export function matchesKind(report, kind) {
  return kind === KINDS[0] || report.kind === kind;
}
