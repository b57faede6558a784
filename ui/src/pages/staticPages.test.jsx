import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/preact';
import { bodyRows, figures, headerCells } from '../test/dom.js';
import { Dashboard } from './Dashboard.jsx';
import { Rapports } from './Rapports.jsx';

describe('dashboard', () => {
  it('shows its fixed figures with their trend lines', () => {
    render(<Dashboard />);
    expect(document.querySelector('.page-header h2').textContent).toBe('Tableau de bord');
    expect(document.querySelector('.page-header p').textContent).toBe("Vue d'ensemble de votre activité");
    expect(figures()).toEqual({
      "Chiffre d'affaires": '2 450 000 FCFA',
      'Achats du mois': '1 200 000 FCFA',
      'Articles en stock': '342',
      'Bénéfice net': '850 000 FCFA',
    });
    const trends = [...document.querySelectorAll('.stat-card .stat-trend')].map((t) => [
      t.textContent, t.style.color, t.querySelector('svg')?.getAttribute('class').match(/lucide-trending-\w+/)?.[0] ?? null,
    ]);
    expect(trends).toEqual([
      ['+12% ce mois', 'rgb(46, 204, 113)', 'lucide-trending-up'],
      ['-5% ce mois', 'rgb(231, 76, 60)', 'lucide-trending-down'],
      ['15 alertes de stock bas', 'rgb(127, 140, 141)', null],
      ['+8% ce mois', 'rgb(46, 204, 113)', 'lucide-trending-up'],
    ]);
  });

  it('lists the latest transactions as literal texts', () => {
    render(<Dashboard />);
    expect(document.querySelector('.card h3').textContent).toBe('Dernières transactions');
    expect(headerCells()).toEqual(['Date', 'Type', 'Description', 'Montant']);
    expect(bodyRows()).toEqual([
      ['25/04/2026', 'Achat', 'Fournitures bureau', '45 000 FCFA'],
      ['24/04/2026', 'Vente', 'Produit #1234', '120 000 FCFA'],
      ['23/04/2026', 'Achat', 'Matières premières', '350 000 FCFA'],
    ]);
  });
});

describe('reports page', () => {
  // The page opens on the current month: these cases run on 25 April 2026.
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 3, 25));
  });
  afterEach(() => vi.useRealTimers());
  const cards = () => [...document.querySelectorAll('.reports-grid > .card')].map((card) => [
    card.querySelector('h3').textContent, ...[...card.querySelectorAll('p')].map((p) => p.textContent),
  ]);
  const REPORTS = [
    ['Bilan comptable', 'État de la situation financière', 'Exercice 2026'],
    ['Compte de résultat', "Charges et produits de l'exercice", 'Exercice 2026'],
    ['Balance générale', 'Soldes de tous les comptes', 'Avril 2026'],
    ['Grand livre', 'Détail des mouvements par compte', 'Avril 2026'],
    ['État des stocks', 'Inventaire valorisé', '25/04/2026'],
    ['Journal des achats', 'Récapitulatif des achats', 'Avril 2026'],
  ];

  it('shows the filters, the six reports and the OHADA note', () => {
    render(<Rapports />);
    expect(document.querySelector('.page-header h2').textContent).toBe('Rapports et états financiers');
    expect(document.querySelector('.page-header p').textContent).toBe('Documents conformes au référentiel OHADA');
    const [period, kind] = document.querySelectorAll('select');
    expect([...period.options].map((o) => o.value)).toEqual([
      'Avril 2026', 'Mars 2026', 'Février 2026', 'Janvier 2026', 'Décembre 2025', 'Novembre 2025', 'Octobre 2025',
      'Septembre 2025', 'Août 2025', 'Juillet 2025', 'Juin 2025', 'Mai 2025',
      'Exercice 2026', 'Exercice 2025', 'Exercice 2024', 'Période libre',
    ]);
    expect([...kind.options].map((o) => o.value)).toEqual(['Tous les rapports', 'États financiers', 'Rapports de gestion', 'Inventaires']);
    expect(screen.getByText('Appliquer').className).toBe('btn btn-primary btn-block');
    expect(cards()).toEqual(REPORTS);
    const download = document.querySelector('.reports-grid .report-download');
    expect([download.textContent, download.getAttribute('title'), download.style.background]).toEqual(['', null, 'rgb(236, 240, 241)']);
    expect([...document.querySelectorAll('.ohada-note li')].map((li) => li.textContent)).toEqual([
      'Le bilan (actif et passif)', 'Le compte de résultat', 'Le tableau des flux de trésorerie (TAFIRE)', "L'état annexé",
    ]);
  });

  it('keeps the six reports whatever the filters show', () => {
    render(<Rapports />);
    const kind = document.querySelectorAll('select')[1];
    fireEvent.change(kind, { target: { value: 'Inventaires' } });
    fireEvent.click(screen.getByText('Appliquer'));
    expect(kind.value).toBe('Inventaires');
    expect(cards()).toEqual(REPORTS);
  });
});
