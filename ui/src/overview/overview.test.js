import { describe, expect, it } from 'vitest';
import { formatAmount } from '../format/format.js';
import {
  GREEN, GREY, RED, alertsText, dashboardCards, monthTrend, percentChange, resultTrend, transactionRows,
} from './dashboardFigures.js';
import { backupEntry, copyDate, daysBetween, notificationEntries, updateEntry } from './notificationEntries.js';

const answer = {
  date: '2026-03-20',
  mois: { du: '2026-03-01', au: '2026-03-20', chiffre_affaires: 10000, achats: 9000 },
  mois_precedent: { du: '2026-02-01', au: '2026-02-28', chiffre_affaires: 100000, achats: 0 },
  exercice: { annee: 2026, du: '2026-01-01', au: '2026-03-20', resultat: -48000 },
  articles: { nombre: 3, alertes: 1 },
  transactions: [
    { date: '2026-03-14', numero: 'BQ-2026-0001', type: 'Règlement', libelle: 'Règlement ACH-1 - Sow', montant: 11800 },
    { date: '2026-03-10', numero: 'VT-2026-0001', type: 'Vente', libelle: 'Vente FV-2026-0001 - Diop', montant: 14160 },
  ],
  vide: false,
};

describe('dashboard figures', () => {
  it.each([
    [2450000, 2187500, 12],
    [1200000, 1263158, -5],
    [150, 100, 50],
    [100, 150, -33],
    [5, 0, null],
    [0, 0, null],
    [0, 100, -100],
    [100, 100, 0],
    [1005, 1000, 1], // 0.5 % rounds away from zero
    [995, 1000, -1],
    [-50, -100, 50], // against a negative month, the sign follows the change
  ])('the change from %i to %i is %s %', (current, previous, expected) => {
    expect(percentChange(current, previous)).toBe(expected);
  });

  it('words a month against the one before, with its direction and colour', () => {
    expect(monthTrend(112, 100)).toEqual({ text: '+12% ce mois', direction: 'up', color: GREEN });
    expect(monthTrend(95, 100)).toEqual({ text: '-5% ce mois', direction: 'down', color: RED });
    expect(monthTrend(100, 100)).toEqual({ text: '0% ce mois', direction: null, color: GREY });
    expect(monthTrend(500, 0)).toMatchObject({ text: '— ce mois', direction: null, color: GREY });
    expect(monthTrend(0, 0).text).toBe('— ce mois');
  });

  it('counts the alerts and names the résultat by its sign', () => {
    expect([0, 1, 2, 15].map(alertsText)).toEqual([
      '0 alerte de stock bas', '1 alerte de stock bas', '2 alertes de stock bas', '15 alertes de stock bas',
    ]);
    expect(resultTrend(850000, 2026)).toEqual({ text: "Bénéfice de l'exercice 2026", direction: 'up', color: GREEN });
    expect(resultTrend(-1, 2026)).toEqual({ text: "Perte de l'exercice 2026", direction: 'down', color: RED });
    expect(resultTrend(0, 2025)).toEqual({ text: "Résultat nul de l'exercice 2025", direction: null, color: GREY });
  });

  it('fills the four cards in their fixed order from the answer', () => {
    expect(dashboardCards(answer).map((c) => [c.label, c.value, c.trend.text])).toEqual([
      ["Chiffre d'affaires", formatAmount(10000), '-90% ce mois'],
      ['Achats du mois', formatAmount(9000), '— ce mois'],
      ['Articles en stock', '3', '1 alerte de stock bas'],
      ['Bénéfice net', formatAmount(-48000), "Perte de l'exercice 2026"],
    ]);
  });

  it('shows each transaction with its date, type, label, number and amount', () => {
    expect(transactionRows(answer)).toEqual([
      { key: 'BQ-2026-0001', date: '14/03/2026', type: 'Règlement', description: 'Règlement ACH-1 - Sow (BQ-2026-0001)',
        montant: formatAmount(11800) },
      { key: 'VT-2026-0001', date: '10/03/2026', type: 'Vente', description: 'Vente FV-2026-0001 - Diop (VT-2026-0001)',
        montant: formatAmount(14160) },
    ]);
  });
});

describe('notifications', () => {
  it('reads the date of a daily copy and of a copy kept before a restoration', () => {
    expect(copyDate('tamarel-2026-03-01.db')).toBe('2026-03-01');
    expect(copyDate('tamarel-2026-03-02-101500-avant-restauration.db')).toBe('2026-03-02');
    expect(copyDate('autre.db')).toBeNull();
    expect(daysBetween('2026-02-27', '2026-03-06')).toBe(7);
    expect(daysBetween('2025-12-31', '2026-01-01')).toBe(1);
  });

  it.each([
    ['no copy ever', [], 'Aucune sauvegarde pour le moment'],
    ['a copy today', [{ nom: 'tamarel-2026-03-20.db' }], null],
    ['a copy a week old', [{ nom: 'tamarel-2026-03-13.db' }], null],
    ['a copy eight days old', [{ nom: 'tamarel-2026-03-12.db' }], 'Dernière sauvegarde le 12/03/2026'],
    ['the newest of several counts, whatever the order',
      [{ nom: 'tamarel-2026-01-01.db' }, { nom: 'tamarel-2026-03-18-090000-avant-restauration.db' }], null],
    ['a file of another name is not a copy', [{ nom: 'notes.db' }], 'Aucune sauvegarde pour le moment'],
    ['copies unknown (shared server)', null, null],
  ])('backup: %s', (_, copies, desc) => {
    const entry = backupEntry(copies, '2026-03-20');
    expect(entry?.desc ?? null).toBe(desc);
    if (entry) expect(entry.action).toEqual({ settings: true });
  });

  it('words every source, in order, each with where it leads', () => {
    const entries = notificationEntries({
      books: [
        { genre: 'brouillards', nombre: 3 },
        { genre: 'stock_bas', nombre: 1 },
        { genre: 'exercice_a_cloturer', annee: 2024 },
        { genre: 'exercice_a_cloturer', annee: 2025 },
        { genre: 'inconnu' },
      ],
      update: { version: '1.2.0', notes: '' },
      copies: [],
      today: '2026-03-20',
    });
    expect(entries.map((e) => [e.kind, e.title, e.desc, e.place, e.action])).toEqual([
      ['info', 'Brouillons à valider', '3 pièces en attente de validation', 'Comptabilité',
        { route: '/comptabilite', section: 'brouillard' }],
      ['alert', 'Stock faible', '1 article sous le seuil minimum', 'Stock', { route: '/stock' }],
      ['success', 'Mise à jour disponible', 'La version 1.2.0 peut être installée', 'Mise à jour', { update: true }],
      ['alert', 'Sauvegarde à faire', 'Aucune sauvegarde pour le moment', 'Paramètres', { settings: true }],
      ['alert', 'Exercice 2024 à clôturer', "L'exercice 2024 est terminé mais n'est pas clôturé", 'Rapports',
        { route: '/rapports' }],
      ['alert', 'Exercice 2025 à clôturer', "L'exercice 2025 est terminé mais n'est pas clôturé", 'Rapports',
        { route: '/rapports' }],
    ]);
    expect(new Set(entries.map((e) => e.id)).size).toBe(entries.length);
  });

  it('has nothing to say when nothing waits or nothing is known yet', () => {
    expect(notificationEntries({ books: [], update: null, copies: [{ nom: 'tamarel-2026-03-20.db' }], today: '2026-03-20' }))
      .toEqual([]);
    expect(notificationEntries({ books: null, update: null, copies: null, today: '2026-03-20' })).toEqual([]);
    expect(updateEntry(null)).toBeNull();
    expect(notificationEntries({ books: [{ genre: 'brouillards', nombre: 1 }], today: '2026-03-20' })[0].desc)
      .toBe('1 pièce en attente de validation');
  });
});
