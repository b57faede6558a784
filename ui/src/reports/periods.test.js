import { describe, expect, it } from 'vitest';
import { periodRange, periodText } from './periods.js';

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
