import { describe, expect, it } from 'vitest';
import { freeRange, periodChoices, periodRange, periodText, stockDay } from './periods.js';

describe('periodRange', () => {
  it.each([
    ['Avril 2026', { du: '2026-04-01', au: '2026-04-30', exercice: 2026, annuel: false }],
    ['Février 2026', { du: '2026-02-01', au: '2026-02-28', exercice: 2026, annuel: false }],
    ['Février 2028', { du: '2028-02-01', au: '2028-02-29', exercice: 2028, annuel: false }],
    ['Décembre 2025', { du: '2025-12-01', au: '2025-12-31', exercice: 2025, annuel: false }],
    ['Exercice 2026', { du: '2026-01-01', au: '2026-12-31', exercice: 2026, annuel: true }],
  ])('%s', (label, range) => {
    expect(periodRange(label)).toEqual({ label, ...range });
  });

  it.each(['', 'Avril', 'Brumaire 2026', 'Exercice 26'])('%j is no period', (label) => {
    expect(periodRange(label)).toBeNull();
  });

  it('reads as a French span of dates', () => {
    expect(periodText(periodRange('Mars 2026'))).toBe('Du 01/03/2026 au 31/03/2026');
  });
});

describe('the choices of the period filter', () => {
  it('are the last twelve months, newest first, across the turn of the year, then three exercices', () => {
    const choices = periodChoices('2027-02-10');
    expect(choices.slice(0, 4)).toEqual(['Février 2027', 'Janvier 2027', 'Décembre 2026', 'Novembre 2026']);
    expect(choices.slice(11)).toEqual(['Mars 2026', 'Exercice 2027', 'Exercice 2026', 'Exercice 2025', 'Période libre']);
    expect(periodChoices('2026-12-31').slice(0, 2)).toEqual(['Décembre 2026', 'Novembre 2026']);
    for (const label of choices.slice(0, -1)) expect(periodRange(label)).not.toBeNull();
  });

  it.each([
    ['2026-03-05', '2026-04-20', { label: 'Du 05/03/2026 au 20/04/2026', du: '2026-03-05', au: '2026-04-20', exercice: 2026, annuel: false }],
    ['2025-12-01', '2026-01-31', { label: 'Du 01/12/2025 au 31/01/2026', du: '2025-12-01', au: '2026-01-31', exercice: 2026, annuel: false }],
    ['2026-04-01', '2026-04-01', { label: 'Du 01/04/2026 au 01/04/2026', du: '2026-04-01', au: '2026-04-01', exercice: 2026, annuel: false }],
    ['', '2026-04-01', { error: 'Indiquez les deux dates de la période.' }],
    ['2026-04-02', '2026-04-01', { error: 'La période est vide : la date « Du » suit la date « Au ».' }],
  ])('a free period from %j to %j', (du, au, range) => {
    expect(freeRange(du, au)).toEqual(range);
  });

  it('values the stock at the end of the period, or today when the period runs on', () => {
    expect(stockDay(periodRange('Mars 2026'), '2026-12-18')).toBe('2026-03-31');
    expect(stockDay(periodRange('Exercice 2026'), '2026-12-18')).toBe('2026-12-18');
  });
});
