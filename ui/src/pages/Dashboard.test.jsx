import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount } from '../format/format.js';
import { deliverChanges } from '../records/useChanges.js';
import { bodyRows, figures, headerCells } from '../test/dom.js';
import { Dashboard } from './Dashboard.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn(() => 1) }));

const EMPTY = {
  date: '2026-03-20',
  mois: { du: '2026-03-01', au: '2026-03-20', chiffre_affaires: 0, achats: 0 },
  mois_precedent: { du: '2026-02-01', au: '2026-02-28', chiffre_affaires: 0, achats: 0 },
  exercice: { annee: 2026, du: '2026-01-01', au: '2026-03-20', resultat: 0 },
  articles: { nombre: 0, alertes: 0 },
  transactions: [],
  vide: true,
};
const KEPT = {
  ...EMPTY,
  mois: { ...EMPTY.mois, chiffre_affaires: 2450000, achats: 1140000 },
  mois_precedent: { ...EMPTY.mois_precedent, chiffre_affaires: 2187500, achats: 1200000 },
  exercice: { ...EMPTY.exercice, resultat: 850000 },
  articles: { nombre: 4, alertes: 2 },
  transactions: [
    { date: '2026-03-14', numero: 'VT-2026-0002', type: 'Vente', libelle: 'Vente FV-2026-0002 - Diop', montant: 120000 },
    { date: '2026-03-12', numero: 'AC-2026-0001', type: 'Achat', libelle: 'Achat ACH-1 - Sow', montant: 45000 },
  ],
  vide: false,
};

// The core answers `tableau_de_bord` with the answers given, one per call
// (the last one repeated).
function coreAnswering(...answers) {
  let calls = 0;
  invokeCommand.mockImplementation(async (cmd) => {
    if (cmd === 'core') return 1;
    if (cmd !== 'tableau_de_bord') throw `command ${cmd} not found`;
    const answer = answers[Math.min(calls, answers.length - 1)];
    calls += 1;
    if (answer instanceof Error) throw answer.message;
    return answer;
  });
}

const trends = () => [...document.querySelectorAll('.stat-card .stat-trend')].map((t) => [
  t.textContent, t.style.color, t.querySelector('svg')?.getAttribute('class').match(/lucide-trending-\w+/)?.[0] ?? null,
]);

beforeEach(() => {
  invokeCommand.mockReset();
});

describe('dashboard', () => {
  it('shows the books figures with their trend lines and the latest transactions', async () => {
    coreAnswering(KEPT);
    render(<Dashboard />);
    expect(document.querySelector('.page-header h2').textContent).toBe('Tableau de bord');
    expect(document.querySelector('.page-header p').textContent).toBe("Vue d'ensemble de votre activité");
    await waitFor(() => expect(figures()['Articles en stock']).toBe('4'));
    expect(figures()).toEqual({
      "Chiffre d'affaires": formatAmount(2450000),
      'Achats du mois': formatAmount(1140000),
      'Articles en stock': '4',
      'Bénéfice net': formatAmount(850000),
    });
    expect(trends()).toEqual([
      ['+12% ce mois', 'rgb(46, 204, 113)', 'lucide-trending-up'],
      ['-5% ce mois', 'rgb(231, 76, 60)', 'lucide-trending-down'],
      ['2 alertes de stock bas', 'rgb(127, 140, 141)', null],
      ["Bénéfice de l'exercice 2026", 'rgb(46, 204, 113)', 'lucide-trending-up'],
    ]);
    expect(document.querySelector('.card h3').textContent).toBe('Dernières transactions');
    expect(headerCells()).toEqual(['Date', 'Type', 'Description', 'Montant']);
    expect(bodyRows()).toEqual([
      ['14/03/2026', 'Vente', 'Vente FV-2026-0002 - Diop (VT-2026-0002)', formatAmount(120000)],
      ['12/03/2026', 'Achat', 'Achat ACH-1 - Sow (AC-2026-0001)', formatAmount(45000)],
    ]);
    expect(document.querySelector('.dashboard-start')).toBeNull();
  });

  it('an empty file shows zeros and where to start, never sample figures', async () => {
    coreAnswering(EMPTY);
    render(<Dashboard />);
    await waitFor(() => expect(document.querySelector('.dashboard-start')).not.toBeNull());
    expect(figures()).toEqual({
      "Chiffre d'affaires": formatAmount(0),
      'Achats du mois': formatAmount(0),
      'Articles en stock': '0',
      'Bénéfice net': formatAmount(0),
    });
    expect(trends().map(([text]) => text)).toEqual([
      '— ce mois', '— ce mois', '0 alerte de stock bas', "Résultat nul de l'exercice 2026",
    ]);
    expect(bodyRows()).toEqual([['Aucune transaction validée pour le moment.']]);
    const links = [...document.querySelectorAll('.dashboard-start a')].map((a) => [a.textContent, a.getAttribute('href')]);
    expect(links).toEqual([
      ['Un premier article', '/stock'], ['Un premier achat', '/achats'], ['Une première écriture', '/comptabilite'],
    ]);
    fireEvent.click(screen.getByText('Un premier achat'));
    expect(window.location.pathname).toBe('/achats');
  });

  it('shows no figure before the books answer, and the reason when they cannot', async () => {
    coreAnswering(new Error('Impossible de lire le journal : disque illisible'));
    render(<Dashboard />);
    expect(Object.values(figures())).toEqual(['…', '…', '…', '…']);
    await screen.findByRole('alert');
    expect(screen.getByRole('alert').textContent)
      .toBe('Impossible de charger le tableau de bord : Impossible de lire le journal : disque illisible');
    expect(Object.values(figures())).toEqual(['…', '…', '…', '…']);
    expect(bodyRows()).toEqual([]);
  });

  it('reads the books again when another workstation changes them', async () => {
    coreAnswering(EMPTY, KEPT);
    render(<Dashboard />);
    await waitFor(() => expect(figures()['Articles en stock']).toBe('0'));
    deliverChanges({ tables: ['parametres'] });
    deliverChanges({ tables: ['pieces'] });
    await waitFor(() => expect(figures()['Articles en stock']).toBe('4'));
    expect(invokeCommand.mock.calls.filter(([cmd]) => cmd === 'tableau_de_bord')).toHaveLength(2);
    expect(document.querySelector('.dashboard-start')).toBeNull();
  });
});
