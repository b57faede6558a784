import { describe, expect, it } from 'vitest';
import { amountText, localeGroupSeparator, parseFcfa, parseRequiredFcfa } from './amountInput.js';

const expected = (label) => `Montant (${label}) : un nombre entier de francs est attendu.`;

describe('parseFcfa: whole FCFA only, one reading for every field', () => {
  it.each([
    ['0', 0], ['450000', 450000], ['450 000', 450000], ['1 000 000', 1000000],
    ['450\u202f000', 450000], ['1\u00a0000', 1000], [' 12 ', 12], ['007', 7],
    ['1 000 000 FCFA', 1000000], ['1000000FCFA', 1000000], ['2 500 fcfa', 2500], ['2 500 F CFA', 2500],
    ['2500 F', 2500], ['9007199254740991', Number.MAX_SAFE_INTEGER],
  ])('reads %j as %d', (text, value) => {
    expect(parseFcfa(text, 'Débit', 'fr-FR')).toEqual({ value });
  });

  it.each([['', 'fr-FR'], ['  ', 'fr-FR'], ['', 'en-US']])('reads the empty field %j as 0 (%s)', (text, locale) => {
    expect(parseFcfa(text, 'Débit', locale)).toEqual({ value: 0, empty: true });
  });

  it.each([
    ['12.5', 'fr-FR'], ['12,5', 'fr-FR'], ['-100', 'fr-FR'], ['+100', 'fr-FR'], ['1e3', 'fr-FR'], ['abc', 'fr-FR'],
    ['12abc', 'fr-FR'], ['0x10', 'fr-FR'], ['Infinity', 'fr-FR'], ['١٢', 'fr-FR'], ['FCFA', 'fr-FR'],
    ['1,000', 'fr-FR'], ['1.000', 'fr-FR'], ['- 5 FCFA', 'fr-FR'],
    // Where the locale groups with a comma, a comma that does not separate thousands is a decimal.
    ['12,5', 'en-US'], ['1,00', 'en-US'], ['1,0000', 'en-US'], [',000', 'en-US'], ['1.5', 'en-US'],
    ['1,5', 'de-DE'], ['1.00', 'de-DE'],
  ])('refuses %j (%s) with the one message naming the field', (text, locale) => {
    expect(parseFcfa(text, 'Prix unitaire', locale)).toEqual({ error: expected('Prix unitaire') });
  });

  it.each([
    ['1,000,000', 'en-US', 1000000], ['12,345 FCFA', 'en-US', 12345], ['1.000.000', 'de-DE', 1000000],
    ['1 000', 'en-US', 1000],
  ])("reads the locale's own grouping %j (%s)", (text, locale, value) => {
    expect(parseFcfa(text, 'Montant', locale)).toEqual({ value });
  });

  it('knows the group separator of the locales, blanks read as none', () => {
    expect(localeGroupSeparator('en-US')).toBe(',');
    expect(localeGroupSeparator('de-DE')).toBe('.');
    expect(localeGroupSeparator('fr-FR')).toBe('');
  });

  it('refuses an amount beyond 2^53 - 1 that would not stay exact', () => {
    expect(parseFcfa('9007199254740992', 'Crédit').error).toBe('Montant (Crédit) : le montant dépasse la limite de 9007199254740991 FCFA.');
  });

  it('asks for a field that must be filled, and reads it otherwise', () => {
    expect(parseRequiredFcfa(' ', 'Montant')).toEqual({ error: 'Veuillez renseigner le champ « Montant ».' });
    expect(parseRequiredFcfa('x', 'Montant')).toEqual({ error: expected('Montant') });
    expect(parseRequiredFcfa('1 500 FCFA', 'Montant')).toEqual({ value: 1500 });
  });

  it.each([[0, ''], [1500, '1500']])('shows a stored %d as %j', (value, text) => {
    expect(amountText(value)).toBe(text);
  });
});
