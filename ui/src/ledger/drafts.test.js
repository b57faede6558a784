import { describe, expect, it } from 'vitest';
import { allChosen, chosenDrafts, readyDrafts, toggleAllChoices, toggleChoice } from './draftSelection.js';
import { draftLabel, draftTabLabel, emptyDraftsText, validateButtonText, validatedNotice } from './draftTexts.js';
import { accountAddedNotice, reversedNotice, savedNotice } from './ledgerNotices.js';

const line = (debit, credit) => ({ debit, credit });
const draft = (id, lignes) => ({ id, lignes });
// 1 and 4 balance; 2 has a single line; 3 does not balance.
const DRAFTS = [
  draft(1, [line(1000, 0), line(0, 1000)]),
  draft(2, [line(0, 0)]),
  draft(3, [line(1000, 0), line(0, 900)]),
  draft(4, [line(500, 0), line(0, 200), line(0, 300)]),
];
const ids = (pieces) => pieces.map((p) => p.id);

describe('choosing drafts to validate', () => {
  it('offers only the balanced drafts of two lines or more, in the list order', () => {
    expect(ids(readyDrafts(DRAFTS))).toEqual([1, 4]);
    expect(readyDrafts([])).toEqual([]);
  });

  it.each([
    ['nothing chosen', [], []],
    ['one ready draft', [4], [4]],
    ['a draft no longer ready is not counted', [1, 3], [1]],
    ['an id that left the list is not counted', [1, 99], [1]],
  ])('%s', (_, chosen, expected) => {
    expect(ids(chosenDrafts(readyDrafts(DRAFTS), new Set(chosen)))).toEqual(expected);
  });

  it.each([
    ['adds an id', [1], 4, [1, 4]],
    ['removes an id already there', [1, 4], 1, [4]],
    ['adds to an empty choice', [], 1, [1]],
  ])('toggleChoice %s, leaving the old choice as it was', (_, before, id, after) => {
    const old = new Set(before);
    expect([...toggleChoice(old, id)].sort()).toEqual(after);
    expect([...old]).toEqual(before);
  });

  it.each([
    ['none chosen: all ready ones', [], [1, 4], true],
    ['some chosen: all ready ones', [4], [1, 4], true],
    ['all chosen: none', [1, 4], [], false],
  ])('the "all" box with %s', (_, before, after, ticked) => {
    const ready = readyDrafts(DRAFTS);
    const next = toggleAllChoices(ready, chosenDrafts(ready, new Set(before)));
    expect([...next].sort()).toEqual(after);
    expect(allChosen(ready, chosenDrafts(ready, next))).toBe(ticked);
  });

  it('never shows the "all" box ticked when nothing is ready', () => {
    expect(allChosen([], [])).toBe(false);
    expect([...toggleAllChoices([], [])]).toEqual([]);
  });
});

describe('the texts of the brouillard', () => {
  it.each([
    [{ id: 7, reference: 'FAC-001' }, 'FAC-001'],
    [{ id: 7, reference: '' }, 'n° 7'],
    [{ id: 7 }, 'n° 7'],
  ])('names %j as %j', (piece, label) => {
    expect(draftLabel(piece)).toBe(label);
  });

  it.each([[0, 'Valider la sélection'], [1, 'Valider la sélection (1)'], [12, 'Valider la sélection (12)']])(
    'the button with %d chosen reads %j', (count, text) => {
      expect(validateButtonText(count)).toBe(text);
    },
  );

  it.each([['loading', 'Chargement...'], ['ready', 'Aucune pièce au brouillard.']])(
    'an empty list while %s reads %j', (status, text) => {
      expect(emptyDraftsText(status)).toBe(text);
    },
  );

  it.each([
    ['two vouchers', [{ numero: 'OD-2026-0001' }, { numero: 'OD-2026-0002' }], 'Pièces validées : OD-2026-0001, OD-2026-0002.'],
    ['one voucher', [{ numero: 'AC-2026-0003' }], 'Pièces validées : AC-2026-0003.'],
    ['an answer that is no list', null, 'Pièces validées : .'],
  ])('the notice after validating %s', (_, answer, text) => {
    expect(validatedNotice(answer)).toBe(text);
  });

  it.each([
    ['while loading', { status: 'loading', pieces: [], hasMore: false }, 'Brouillard'],
    ['after an error', { status: 'error', pieces: [], hasMore: false }, 'Brouillard'],
    ['with no draft', { status: 'ready', pieces: [], hasMore: false }, 'Brouillard (0)'],
    ['with every draft read', { status: 'ready', pieces: DRAFTS, hasMore: false }, 'Brouillard (4)'],
    ['with more pages to read', { status: 'ready', pieces: DRAFTS, hasMore: true }, 'Brouillard (4+)'],
  ])('the tab %s reads %j', (_, drafts, label) => {
    expect(draftTabLabel(drafts)).toBe(label);
  });
});

describe('the notices of the accounting page', () => {
  it.each([
    [{ reference: 'FAC-009' }, 'Pièce FAC-009 enregistrée au brouillard.'],
    [{ reference: '' }, 'Pièce enregistrée au brouillard.'],
    [null, 'Pièce enregistrée au brouillard.'],
  ])('after saving %j', (stored, text) => {
    expect(savedNotice(stored)).toBe(text);
  });

  it('after a reversal, names both vouchers', () => {
    expect(reversedNotice({ numero: 'VT-2026-0004' }, { numero: 'OD-2026-0010' }))
      .toBe('Pièce VT-2026-0004 contre-passée par OD-2026-0010.');
  });

  it('after a sub-account joined the chart', () => {
    expect(accountAddedNotice({ numero: '601100' })).toBe('Compte 601100 ajouté au plan.');
  });
});
