import { TrendingDown, TrendingUp } from 'lucide-preact';
import { PageHeader } from './PageHeader.jsx';
import { ListError } from './ListError.jsx';
import { DashboardStart } from './DashboardStart.jsx';
import { dashboardCards, transactionRows, waitingCards } from '../overview/dashboardFigures.js';
import { useDashboard } from '../overview/useDashboard.js';

const ICONS = { up: TrendingUp, down: TrendingDown };

/**
 * The page of "/": four figure cards and the latest transactions, as the
 * books stand today (core command `tableau_de_bord`); an empty file shows
 * zeros and how to start.
 */
export function Dashboard() {
  const { answer, error } = useDashboard();
  const cards = answer ? dashboardCards(answer) : waitingCards();
  const rows = answer ? transactionRows(answer) : [];
  return (
    <div>
      <PageHeader title="Tableau de bord" subtitle="Vue d'ensemble de votre activité" />
      {error && <ListError what="le tableau de bord" error={error} />}
      <div class="stats-grid">
        {cards.map(({ label, value, trend }) => {
          const Icon = ICONS[trend.direction];
          return (
            <div class="stat-card" key={label}>
              <h3>{label}</h3>
              <div class="value">{value}</div>
              <div class="stat-trend" style={{ color: trend.color }} title={trend.hint}>
                {Icon && <Icon size={16} />}
                <span>{trend.text}</span>
              </div>
            </div>
          );
        })}
      </div>
      {answer?.vide && <DashboardStart />}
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
            {rows.map((t) => (
              <tr key={t.key}>
                <td>{t.date}</td>
                <td>{t.type}</td>
                <td>{t.description}</td>
                <td>{t.montant}</td>
              </tr>
            ))}
            {answer && rows.length === 0 && (
              <tr class="table-empty">
                <td colSpan={4}>Aucune transaction validée pour le moment.</td>
              </tr>
            )}
          </tbody>
        </table>
      </div>
    </div>
  );
}
