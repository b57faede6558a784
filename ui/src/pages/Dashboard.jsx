import { TrendingDown, TrendingUp } from 'lucide-preact';
import { PageHeader } from './PageHeader.jsx';

// The overview is fixed text for now: nothing here is computed or read.
const GREEN = '#2ecc71';
const RED = '#e74c3c';
const GREY = '#7f8c8d';

const FIGURES = [
  { label: "Chiffre d'affaires", value: '2 450 000 FCFA', trend: '+12% ce mois', color: GREEN, Icon: TrendingUp },
  { label: 'Achats du mois', value: '1 200 000 FCFA', trend: '-5% ce mois', color: RED, Icon: TrendingDown },
  { label: 'Articles en stock', value: '342', trend: '15 alertes de stock bas', color: GREY, Icon: null },
  { label: 'Bénéfice net', value: '850 000 FCFA', trend: '+8% ce mois', color: GREEN, Icon: TrendingUp },
];

const TRANSACTIONS = [
  { date: '25/04/2026', type: 'Achat', description: 'Fournitures bureau', montant: '45 000 FCFA' },
  { date: '24/04/2026', type: 'Vente', description: 'Produit #1234', montant: '120 000 FCFA' },
  { date: '23/04/2026', type: 'Achat', description: 'Matières premières', montant: '350 000 FCFA' },
];

/** The page of "/": four figure cards and the latest transactions. */
export function Dashboard() {
  return (
    <div>
      <PageHeader title="Tableau de bord" subtitle="Vue d'ensemble de votre activité" />
      <div class="stats-grid">
        {FIGURES.map(({ label, value, trend, color, Icon }) => (
          <div class="stat-card" key={label}>
            <h3>{label}</h3>
            <div class="value">{value}</div>
            <div class="stat-trend" style={{ color }}>
              {Icon && <Icon size={16} />}
              <span>{trend}</span>
            </div>
          </div>
        ))}
      </div>
      <div class="card">
        <h3 class="card-title-wide">Dernières transactions</h3>
        <table class="table">
          <thead>
            <tr>
              <th>Date</th>
              <th>Type</th>
              <th>Description</th>
              <th>Montant</th>
            </tr>
          </thead>
          <tbody>
            {TRANSACTIONS.map((t) => (
              <tr key={t.description}>
                <td>{t.date}</td>
                <td>{t.type}</td>
                <td>{t.description}</td>
                <td>{t.montant}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}
