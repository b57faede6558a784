import { describe, expect, it } from 'vitest';
import { formatAmount, formatSignedAmount, isoDay } from '../format/format.js';
import { CHART } from '../test/samples.js';
import { validateAccount } from './accountForm.js';
import { filterChart, findAccount, foldText, searchAccounts } from './accountSearch.js';
import { balanceState, pieceTotals, validationReadiness } from './balance.js';
import { filtersToQuery, journalRows, pieceLabel } from './journalQuery.js';
import { emptyPieceForm, isBlankLine, liveTotals, pieceToForm, validateLine, validatePiece } from './pieceForm.js';

describe('formatting', () => {
  it.each([
    [0, '0 FCFA'], [1000, '+1,000 FCFA'], [-250000, '\u2212250,000 FCFA'],
  ])('the écart %d reads %j', (value, text) => {
    expect(formatSignedAmount(value, 'en-US')).toBe(text);
  });

  it('writes the local day in the stored form', () => {
    expect(isoDay(new Date(2026, 0, 5, 23, 59))).toBe('2026-01-05');
  });
});

describe('pieceTotals and validationReadiness', () => {
  const line = (debit, credit) => ({ debit, credit });
  it.each([
    ['no line', [], { debit: 0, credit: 0, ecart: 0, balanced: true }],
    ['a balanced voucher', [line(450000, 0), line(0, 400000), line(0, 50000)], { debit: 450000, credit: 450000, ecart: 0, balanced: true }],
    ['more debit', [line(1000, 0), line(0, 900)], { debit: 1000, credit: 900, ecart: 100, balanced: false }],
    ['more credit', [line(0, 1000), line(900, 0)], { debit: 900, credit: 1000, ecart: -100, balanced: false }],
  ])('%s', (_, lines, totals) => {
    expect(pieceTotals(lines)).toEqual(totals);
  });

  it.each([
    [{ debit: 0, credit: 0, balanced: true, invalid: 0 }, 'empty'],
    [{ debit: 5, credit: 5, balanced: true, invalid: 0 }, 'balanced'],
    [{ debit: 5, credit: 4, balanced: false, invalid: 0 }, 'unbalanced'],
    [{ debit: 5, credit: 5, balanced: true, invalid: 1 }, 'unbalanced'],
  ])('the live totals %j show as %s', (totals, state) => {
    expect(balanceState(totals).state).toBe(state);
  });

  it.each([
    ['balanced, two lines', [line(5, 0), line(0, 5)], true],
    ['one line', [line(5, 0)], false],
    ['unbalanced', [line(5, 0), line(0, 4)], false],
    ['no lines', [], false],
  ])('a draft %s can be validated: %s', (_, lignes, ok) => {
    const readiness = validationReadiness({ lignes });
    expect(readiness.ok).toBe(ok);
    expect(readiness.reason === null).toBe(ok);
  });
});

describe('the voucher form', () => {
  const form = (lignes, changes = {}) => ({
    ...emptyPieceForm('2026-01-05'), libelle: 'Facture Diallo', reference: 'FAC-101',
    lignes: lignes.map(([compte, debit, credit, libelle = '']) => ({ key: compte + debit, compte, debit, credit, libelle })),
    ...changes,
  });
  const PURCHASE = [['601', '100 000', ''], ['445', '18000', ''], ['4011', '', '118000']];

  it('gives the voucher as add_piece takes it, amounts as whole numbers, blank lines left out', () => {
    const lines = [...PURCHASE.slice(0, 2), ['', '', ''], PURCHASE[2]];
    expect(validatePiece(form(lines))).toEqual({
      piece: {
        date: '2026-01-05', journal: 'OD', libelle: 'Facture Diallo', reference: 'FAC-101',
        lignes: [
          { compte: '601', libelle: '', debit: 100000, credit: 0 },
          { compte: '445', libelle: '', debit: 18000, credit: 0 },
          { compte: '4011', libelle: '', debit: 0, credit: 118000 },
        ],
      },
    });
  });

  it.each([
    ['unbalanced', form([['601', '1000', ''], ['4011', '', '900']]),
      `Pièce déséquilibrée : écart de ${formatAmount(100)} entre débit et crédit. Enregistrement impossible.`],
    ['one line', form([['601', '1000', ''], ['', '', '']]), 'Une pièce compte au moins deux lignes.'],
    ['no lines', form([]), 'Une pièce compte au moins deux lignes.'],
    ['both sides on a line', form([['601', '10', '10'], ['4011', '', '0']]),
      'Ligne 1 : renseignez soit un débit, soit un crédit (un seul des deux, supérieur à 0).'],
    ['neither side', form([['601', '10', ''], ['4011', '0', '']]),
      'Ligne 2 : renseignez soit un débit, soit un crédit (un seul des deux, supérieur à 0).'],
    ['a fraction', form([['601', '10,5', ''], ['4011', '', '10,5']]),
      'Montant (Ligne 1, débit) : un nombre entier de francs est attendu.'],
    ['a negative amount', form([['601', '10', ''], ['4011', '', '-10']]),
      'Montant (Ligne 2, crédit) : un nombre entier de francs est attendu.'],
    ['a line without account', form([['601', '10', ''], [' ', '', '10']]), 'Ligne 2 : choisissez un compte.'],
    ['no label', form(PURCHASE, { libelle: ' ' }), 'Veuillez renseigner le libellé de la pièce.'],
    ['no date', form(PURCHASE, { date: '' }), 'Veuillez renseigner la date de la pièce.'],
    ['an unknown journal', form(PURCHASE, { journal: 'XX' }), 'Veuillez choisir un journal.'],
    ['a sum beyond 2^53', form([['601', '9007199254740991', ''], ['601', '1', ''], ['4011', '', '9007199254740991']]),
      'Le total de la pièce dépasse la limite des montants acceptés.'],
  ])('refuses a voucher with %s', (_, typed, error) => {
    expect(validatePiece(typed)).toEqual({ error });
  });

  it('reads a line on its own, naming it by its number', () => {
    expect(validateLine({ compte: ' 571 ', libelle: ' Espèces ', debit: '', credit: '2 500' }, 3))
      .toEqual({ line: { compte: '571', libelle: 'Espèces', debit: 0, credit: 2500 } });
  });

  it.each([
    ['a readable voucher', [['601', '1 000', ''], ['4011', '', '600']], { debit: 1000, credit: 600, ecart: 400, balanced: false, invalid: 0 }],
    ['an unreadable amount counted as 0', [['601', '1,5', ''], ['4011', '', '600']], { debit: 0, credit: 600, ecart: -600, balanced: false, invalid: 1 }],
  ])('live totals of %s', (_, lines, totals) => {
    expect(liveTotals(form(lines).lignes)).toEqual(totals);
  });

  it('starts with two empty lines and turns a stored draft back into texts', () => {
    const empty = emptyPieceForm('2026-03-01');
    expect(empty.lignes.filter(isBlankLine)).toHaveLength(2);
    expect(new Set(empty.lignes.map((l) => l.key)).size).toBe(2);
    const back = pieceToForm({
      id: 3, date: '2026-03-02', journal: 'CA', libelle: 'Retrait', reference: '',
      lignes: [{ compte: '571', libelle: 'x', debit: 5000, credit: 0 }, { compte: '521', libelle: '', debit: 0, credit: 5000 }],
    });
    expect(back.lignes.map(({ compte, debit, credit }) => [compte, debit, credit])).toEqual([['571', '5000', ''], ['521', '', '5000']]);
    expect(validatePiece(back).piece.lignes[1]).toEqual({ compte: '521', libelle: '', debit: 0, credit: 5000 });
  });
});

describe('finding accounts', () => {
  const numbers = (list) => list.map((c) => c.numero);

  it.each([
    ['a number prefix, in number order', '60', ['60', '601', '6011', '605', '6052']],
    ['an exact number and its sub-accounts', '401', ['401', '4011']],
    ['a label, accents and case ignored', 'electricite', ['6052']],
    ['a label word', 'banques', ['52', '521']],
    ['number matches before label matches', '4', ['40', '401', '4011', '41', '411', '445']],
    ['nothing for an empty query', '  ', []],
    ['nothing for an unknown text', 'zzz', []],
  ])('by %s', (_, query, expected) => {
    expect(numbers(searchAccounts(CHART, query))).toEqual(expected);
  });

  it('never offers a class for a line, and stops at the limit', () => {
    expect(numbers(searchAccounts(CHART, '6', 3))).toEqual(['60', '601', '6011']);
    expect(numbers(searchAccounts(CHART, 'comptes de'))).toEqual([]);
  });

  it('finds the exact account typed, and the chart rows for a search', () => {
    expect(findAccount(CHART, ' 521 ')?.intitule).toBe('Banques locales');
    expect(findAccount(CHART, '52 1')).toBeNull();
    expect(numbers(filterChart(CHART, 'comptes de'))).toEqual(['4', '5', '6', '7']);
    expect(filterChart(CHART, '')).toHaveLength(CHART.length);
    expect(foldText(' Électricité ')).toBe('electricite');
  });
});

describe('the journal filters', () => {
  it.each([
    ['no filter: the whole journal', {}, { limite: 50 }],
    ['a period, a journal and an account', { du: '2026-01-01', au: '2026-01-31', journal: 'BQ', compte: ' 521 ' },
      { du: '2026-01-01', au: '2026-01-31', limite: 50, journal: 'BQ', compte: '521' }],
    ['only an end date', { au: '2025-12-31' }, { au: '2025-12-31', limite: 50 }],
    ['a single day', { du: '2026-01-31', au: '2026-01-31' }, { du: '2026-01-31', au: '2026-01-31', limite: 50 }],
    ['a search, trimmed', { recherche: '  150 000 ' }, { limite: 50, recherche: '150 000' }],
    ['a blank search: none', { recherche: '   ' }, { limite: 50 }],
  ])('%s', (_, filters, query) => {
    expect(filtersToQuery({ du: '', au: '', journal: '', compte: '', ...filters })).toEqual({ query });
  });

  it.each([
    [{ du: '2026-02-01', au: '2026-01-31' }, 'La période est vide : la date « Du » suit la date « Au ».'],
    [{ compte: '60%' }, 'Le compte filtré doit être un numéro (chiffres seulement).'],
    [{ journal: 'ZZ' }, 'Journal inconnu : ZZ.'],
    [{ recherche: 'x'.repeat(101) }, 'La recherche est limitée à 100 caractères.'],
  ])('refuses %j', (filters, error) => {
    expect(filtersToQuery(filters)).toEqual({ error });
  });

  it('spreads a page of vouchers into lines, the first line of each carrying its voucher', () => {
    const a = { id: 2, numero: 'OD-2026-0001', reference: 'X', lignes: [{ compte: '601' }, { compte: '401' }] };
    const b = { id: 1, numero: null, reference: '', lignes: [{ compte: '571' }] };
    expect(journalRows([a, b]).map((r) => [r.key, r.piece.id, r.ligne.compte, r.first]))
      .toEqual([['2-0', 2, '601', true], ['2-1', 2, '401', false], ['1-0', 1, '571', true]]);
    expect([a, b, { ...b, reference: 'FAC-9' }].map(pieceLabel)).toEqual(['OD-2026-0001', 'Brouillon n° 1', 'FAC-9']);
  });
});

describe('the sub-account form', () => {
  it('gives the account as add_compte takes it', () => {
    expect(validateAccount({ numero: ' 4011001 ', intitule: ' Fournisseur Diallo ' }))
      .toEqual({ compte: { numero: '4011001', intitule: 'Fournisseur Diallo' } });
  });

  it.each([
    [{ numero: '', intitule: 'x' }, 'Veuillez renseigner le numéro du compte.'],
    [{ numero: '401-1', intitule: 'x' }, 'Le numéro de compte « 401-1 » ne doit contenir que des chiffres.'],
    [{ numero: '4', intitule: 'x' }, 'Un sous-compte a au moins deux chiffres : une classe ne se crée pas.'],
    [{ numero: '4011001', intitule: '  ' }, 'Veuillez renseigner l’intitulé du compte.'],
  ])('refuses %j', (form, error) => {
    expect(validateAccount(form)).toEqual({ error });
  });
});
