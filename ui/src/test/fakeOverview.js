// The core's overview commands over the fake tables, for page tests: the
// articles counted as the core counts them; no voucher is validated, so the
// month's and the exercice's figures are 0.
import { isLowStock } from '../records/stockFigures.js';

const TODAY = '2026-03-20';

/** Takes the fake tables; returns { handles(cmd), invoke(cmd) }. */
export function createFakeOverview(tables) {
  const alerts = () => tables.articles.filter(isLowStock).length;
  const handlers = {
    tableau_de_bord: () => ({
      date: TODAY,
      mois: { du: '2026-03-01', au: TODAY, chiffre_affaires: 0, achats: 0 },
      mois_precedent: { du: '2026-02-01', au: '2026-02-28', chiffre_affaires: 0, achats: 0 },
      exercice: { annee: 2026, du: '2026-01-01', au: TODAY, resultat: 0 },
      articles: { nombre: tables.articles.length, alertes: alerts() },
      transactions: [],
      vide: tables.articles.length === 0 && tables.achats.length === 0 && tables.ecritures.length === 0,
    }),
    notifications: () => (alerts() > 0 ? [{ genre: 'stock_bas', nombre: alerts() }] : []),
  };
  return { handles: (cmd) => cmd in handlers, invoke: (cmd) => handlers[cmd]() };
}
