import { PageHeader } from './PageHeader.jsx';
import { ReportCard } from './ReportCard.jsx';

// Everything on this page is fixed: the filters filter nothing yet.
const REPORTS = [
  { nom: 'Bilan comptable', description: 'État de la situation financière', periode: 'Exercice 2026' },
  { nom: 'Compte de résultat', description: "Charges et produits de l'exercice", periode: 'Exercice 2026' },
  { nom: 'Balance générale', description: 'Soldes de tous les comptes', periode: 'Avril 2026' },
  { nom: 'Grand livre', description: 'Détail des mouvements par compte', periode: 'Avril 2026' },
  { nom: 'État des stocks', description: 'Inventaire valorisé', periode: '25/04/2026' },
  { nom: 'Journal des achats', description: 'Récapitulatif des achats', periode: 'Avril 2026' },
];
const PERIODS = ['Avril 2026', 'Mars 2026', 'Février 2026', 'Exercice 2026'];
const KINDS = ['Tous les rapports', 'États financiers', 'Rapports de gestion', 'Inventaires'];
const OHADA_STATEMENTS = [
  'Le bilan (actif et passif)',
  'Le compte de résultat',
  'Le tableau des flux de trésorerie (TAFIRE)',
  "L'état annexé",
];

/** The page of "/rapports": filters, one card per report and the OHADA note. */
export function Rapports() {
  return (
    <div>
      <PageHeader title="Rapports et états financiers" subtitle="Documents conformes au référentiel OHADA" />
      <div class="card">
        <h3 class="card-title">Filtres</h3>
        <div class="filters-grid">
          <div class="form-group form-group-flush">
            <label>Période</label>
            <select>{PERIODS.map((p) => <option value={p} key={p}>{p}</option>)}</select>
          </div>
          <div class="form-group form-group-flush">
            <label>Type de rapport</label>
            <select>{KINDS.map((k) => <option value={k} key={k}>{k}</option>)}</select>
          </div>
          <div class="filter-action">
            <button class="btn btn-primary btn-block">Appliquer</button>
          </div>
        </div>
      </div>
      <div class="reports-grid">
        {REPORTS.map((report) => <ReportCard key={report.nom} {...report} />)}
      </div>
      <div class="card ohada-note">
        <h3 class="card-title">États financiers OHADA</h3>
        <p style={{ color: '#7f8c8d' }}>
          Les états financiers sont conformes au Système Comptable OHADA (Organisation pour l'Harmonisation en Afrique du Droit des Affaires) et comprennent :
        </p>
        <ul style={{ color: '#2c3e50' }}>
          {OHADA_STATEMENTS.map((item) => <li key={item}>{item}</li>)}
        </ul>
      </div>
    </div>
  );
}
