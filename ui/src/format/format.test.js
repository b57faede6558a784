import { describe, expect, it } from 'vitest';
import { formatAmount, formatDate, formatFigure, formatSize } from './format.js';

const NNBSP = '\u202F';

describe('formatAmount', () => {
  it.each([
    [450000, 'fr-FR', `450${NNBSP}000 FCFA`],
    [450000, 'en-US', '450,000 FCFA'],
    [397000, 'fr-FR', `397${NNBSP}000 FCFA`],
    [150, 'fr-FR', '150 FCFA'],
    [0, 'fr-FR', '0 FCFA'],
    [-2500, 'en-US', '-2,500 FCFA'],
    [1500.5, 'en-US', '1,500.5 FCFA'],
  ])('%s in %s reads %s', (value, locale, text) => {
    expect(formatAmount(value, locale)).toBe(text);
  });

  it('uses the default locale when none is given', () => {
    expect(formatAmount(1234567)).toBe(`${(1234567).toLocaleString()} FCFA`);
  });
});

describe('formatDate', () => {
  it.each([
    ['2026-04-25', '25/04/2026'],
    ['2026-01-01', '01/01/2026'],
    ['1999-12-31', '31/12/1999'],
    // Free text stored by other means is shown as it stands.
    ['25/04/2026', '25/04/2026'],
    ['', ''],
    ['2026-4-5', '2026-4-5'],
  ])('%j reads %j', (stored, shown) => {
    expect(formatDate(stored)).toBe(shown);
  });

  it.each(['America/Los_Angeles', 'Pacific/Kiritimati', 'UTC'])('shows the stored day in the zone %s', (zone) => {
    // Node applies a change of TZ at once; reading the text as midnight UTC
    // would show 24/04/2026 in Los Angeles.
    const saved = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(formatDate('2026-04-25')).toBe('25/04/2026');
    } finally {
      if (saved === undefined) delete process.env.TZ;
      else process.env.TZ = saved;
    }
  });
});

describe('formatSize', () => {
  it.each([
    [0, '0 o'],
    [512, '512 o'],
    [1536, '1,5 Ko'],
    [1048576, '1 Mo'],
    [12.3 * 1048576, '12,3 Mo'],
    [3 * 1073741824, '3 Go'],
  ])('%s bytes read %s in French', (bytes, text) => {
    expect(formatSize(bytes, 'fr-FR')).toBe(text);
  });
});

describe('formatFigure', () => {
  it.each([
    [0, '0'], [999, '999'], [1000, '1\u202f000'], [41708000, '41\u202f708\u202f000'],
    [-4000000, '-4\u202f000\u202f000'], [null, ''], [undefined, ''],
  ])('%j reads %j', (value, text) => {
    expect(formatFigure(value)).toBe(text);
  });
});
