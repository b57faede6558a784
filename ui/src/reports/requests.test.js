import { describe, expect, it } from 'vitest';
import { periodRange } from './periods.js';
import { reportRequest, stockDate } from './requests.js';

describe('the État des stocks date', () => {
  it.each([
    ['a past month: its last day', 'Avril 2026', '2026-12-18', '2026-04-30'],
    ['the current month: today', 'Décembre 2026', '2026-12-18', '2026-12-18'],
    ['a year still running: today', 'Exercice 2026', '2026-12-18', '2026-12-18'],
    ['a month to come: today', 'Janvier 2027', '2026-12-18', '2026-12-18'],
  ])('%s', (_, label, now, date) => {
    expect(stockDate(periodRange(label), now)).toBe(date);
  });

  it('asks the core for the stock as at that date', () => {
    const [command, args] = reportRequest({ rapport: 'etat_stocks' }, periodRange('Mars 2020'), false);
    expect([command, args]).toEqual(['get_etat_stocks', { au: '2020-03-31' }]);
  });
});
