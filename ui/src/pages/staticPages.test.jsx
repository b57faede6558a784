import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/preact';
import { bodyRows, headerCells } from '../test/dom.js';
import { Rapports } from './Rapports.jsx';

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
