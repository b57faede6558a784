import { describe, expect, it } from 'vitest';
import { isLowStock, stockFigures } from './stockFigures.js';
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

  it.each([
    ['an empty list', [], { count: 0, value: 0, alerts: 0 }],
    ['the four usual items', [item(150, 50, 500), item(30, 100, 150), item(80, 20, 3500), item(15, 25, 2500)],
      { count: 4, value: 397000, alerts: 2 }],
    ['a decimal price', [item(3, 1, 0.5)], { count: 1, value: 1.5, alerts: 0 }],
  ])('%s gives %j', (_, articles, figures) => {
    expect(stockFigures(articles)).toEqual(figures);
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
