import { describe, expect, it } from 'vitest';
import { articleValue, isLowStock, stockFigures } from './stockFigures.js';
import { journalTotals, showsAmount } from './journalTotals.js';

const item = (quantite, seuil_min, prix_unitaire) => ({ quantite, seuil_min, prix_unitaire });

describe('stock figures', () => {
  it.each([
    ['below the threshold', item(30, 100, 1), true],
    ['equal to the threshold', item(25, 25, 1), false],
    ['above the threshold', item(150, 50, 1), false],
  ])('an item %s is low: %s', (_, article, low) => {
    expect(isLowStock(article)).toBe(low);
  });

  const valued = (article, valeur) => ({ article, valeur });
  it.each([
    ['empty lists', [], [], { count: 0, value: 0, alerts: 0 }],
    ['the four usual items valued at cost, not at their prix de vente',
      [item(150, 50, 500), item(30, 100, 150), item(80, 20, 3500), item(15, 25, 2500)],
      [valued(1, 60000), valued(2, 3000), valued(3, 200000), valued(4, 30000)],
      { count: 4, value: 293000, alerts: 2 }],
    ['1,000 units at 10 F and 1,000 at 11 F', [item(2000, 0, 15)], [valued(1, 21000)], { count: 1, value: 21000, alerts: 0 }],
  ])('%s give %j', (_, articles, valuation, figures) => {
    expect(stockFigures(articles, valuation)).toEqual(figures);
  });

  it('reads one item\'s value from its valuation row, 0 without one', () => {
    const valuation = [{ article: 7, valeur: 21000 }, { article: 8, valeur: 5 }];
    expect(articleValue({ id: 7, quantite: 2000, prix_unitaire: 15 }, valuation)).toBe(21000);
    expect(articleValue({ id: 9, quantite: 3, prix_unitaire: 15 }, valuation)).toBe(0);
  });
});

describe('journal totals', () => {
  const row = (debit, credit) => ({ debit, credit });

  it.each([
    ['an empty journal', [], { debit: 0, credit: 0 }],
    ['balanced lines', [row(450000, 0), row(0, 450000), row(120000, 0), row(0, 120000)], { debit: 570000, credit: 570000 }],
    ['a negative amount, counted although its cell shows "-"', [row(-100, 0), row(300, 0)], { debit: 200, credit: 0 }],
  ])('%s', (_, rows, totals) => {
    expect(journalTotals(rows)).toEqual(totals);
  });

  it.each([[1, true], [0, false], [-5, false]])('an amount of %s is shown: %s', (amount, shown) => {
    expect(showsAmount(amount)).toBe(shown);
  });
});
