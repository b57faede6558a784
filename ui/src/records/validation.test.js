import { describe, expect, it } from 'vitest';
import { emptyArticleForm, validateArticle } from './validateArticle.js';
import { emptyAchatForm, validateAchat } from './validateAchat.js';
import { ONE_SIDE_ONLY, emptyEcritureForm, validateEcriture } from './validateEcriture.js';
import { saveErrorMessage } from './saveErrors.js';
import { isoDay } from '../format/format.js';

const amountExpected = (label) => `Montant (${label}) : un nombre entier de francs est attendu.`;

const article = (changes) => ({
  ...emptyArticleForm(), code: 'ART-010', nom: 'Classeur', categorie: 'Papeterie',
  quantite: '12', seuil_min: '5', prix_unitaire: '1500', ...changes,
});
const achat = (changes) => ({
  ...emptyAchatForm('2026-04-25'), fournisseur: 'Fournisseur B', reference: 'ACH-010', montant: '320000',
  description: 'Papier', ...changes,
});
const ecriture = (changes) => ({
  ...emptyEcritureForm('2026-04-25'), piece: 'FAC-009', compte: '601', libelle: 'Achat', debit: '1000', ...changes,
});

describe('validateArticle', () => {
  it('gives the record with numbers as numbers', () => {
    expect(validateArticle(article())).toEqual({
      record: { code: 'ART-010', nom: 'Classeur', categorie: 'Papeterie', quantite: 12, seuil_min: 5, prix_unitaire: 1500 },
    });
  });

  it.each([
    ['the empty form', emptyArticleForm(), 'Veuillez renseigner le champ « Code article ».'],
    ['a blank code', article({ code: '   ' }), 'Veuillez renseigner le champ « Code article ».'],
    ['no name', article({ nom: '' }), 'Veuillez renseigner le champ « Nom ».'],
    ['no category chosen', article({ categorie: 'Sélectionner une catégorie' }), 'Veuillez sélectionner une catégorie.'],
    ['no quantity', article({ quantite: '' }), 'Veuillez renseigner le champ « Quantité initiale ».'],
    ['a fractional quantity', article({ quantite: '2.5' }), 'Le champ « Quantité initiale » doit être un nombre entier.'],
    ['a quantity beyond 32 bits', article({ quantite: '2147483648' }), 'Le champ « Quantité initiale » doit être un nombre entier.'],
    ['a threshold that is not a number', article({ seuil_min: 'abc' }), 'Le champ « Seuil minimum » doit être un nombre.'],
    ['a fractional threshold', article({ seuil_min: '0.5' }), 'Le champ « Seuil minimum » doit être un nombre entier.'],
    ['no price', article({ prix_unitaire: ' ' }), 'Veuillez renseigner le champ « Prix unitaire ».'],
    ['an infinite price', article({ prix_unitaire: 'Infinity' }), amountExpected('Prix unitaire')],
    ['a decimal price', article({ prix_unitaire: '0.1' }), amountExpected('Prix unitaire')],
    ['a negative price', article({ prix_unitaire: '-1500' }), amountExpected('Prix unitaire')],
  ])('refuses %s', (_, form, error) => {
    expect(validateArticle(form)).toEqual({ error });
  });

  it.each([
    ['a grouped price with its currency', { prix_unitaire: '1 500 FCFA' }, { prix_unitaire: 1500 }],
    ['a quantity of 0', { quantite: '0' }, { quantite: 0 }],
    ['a negative quantity (stock corrections)', { quantite: '-3' }, { quantite: -3 }],
    ['a whole number written 2.0', { quantite: '2.0' }, { quantite: 2 }],
  ])('accepts %s', (_, changes, expected) => {
    expect(validateArticle(article(changes)).record).toMatchObject(expected);
  });
});

describe('validateAchat', () => {
  it('gives the record with status "En attente" and no description', () => {
    expect(validateAchat(achat())).toEqual({
      record: { fournisseur: 'Fournisseur B', date: '2026-04-25', reference: 'ACH-010', montant: 320000, statut: 'En attente' },
    });
  });

  it.each([
    ['no supplier chosen', achat({ fournisseur: 'Sélectionner un fournisseur' }), 'Veuillez sélectionner un fournisseur.'],
    ['no date', achat({ date: '' }), 'Veuillez renseigner le champ « Date ».'],
    ['no reference', achat({ reference: '' }), 'Veuillez renseigner le champ « Référence ».'],
    ['no amount', achat({ montant: '' }), 'Veuillez renseigner le champ « Montant ».'],
    ['an amount that is not a number', achat({ montant: '12abc' }), amountExpected('Montant')],
    ['an amount with centimes', achat({ montant: '320000,50' }), amountExpected('Montant')],
  ])('refuses %s', (_, form, error) => {
    expect(validateAchat(form)).toEqual({ error });
  });
});

describe('the entry forms open on the computer\'s day', () => {
  it.each([['purchase', emptyAchatForm], ['journal entry', emptyEcritureForm]])('the %s form', (_, empty) => {
    expect(empty().date).toBe(isoDay());
    expect(empty('2027-01-02').date).toBe('2027-01-02');
  });
});

describe('validateEcriture', () => {
  it.each([
    ['a debit line', {}, { debit: 1000, credit: 0 }],
    ['a credit line', { debit: '', credit: '450000' }, { debit: 0, credit: 450000 }],
    ['a debit with an explicit 0 credit', { credit: '0' }, { debit: 1000, credit: 0 }],
    ['a grouped credit', { debit: '', credit: '1 000 000 FCFA' }, { debit: 0, credit: 1000000 }],
  ])('accepts %s', (_, changes, amounts) => {
    expect(validateEcriture(ecriture(changes))).toEqual({
      record: { date: '2026-04-25', piece: 'FAC-009', compte: '601', libelle: 'Achat', ...amounts },
    });
  });

  it.each([
    ['both amounts', { credit: '500' }, ONE_SIDE_ONLY],
    ['no amount', { debit: '' }, ONE_SIDE_ONLY],
    ['zero on both sides', { debit: '0', credit: '0' }, ONE_SIDE_ONLY],
    ['a negative debit', { debit: '-5' }, amountExpected('Débit')],
    ['a negative credit beside a debit', { credit: '-5' }, amountExpected('Crédit')],
    ['a debit that is not a number', { debit: 'x' }, amountExpected('Débit')],
    ['no voucher', { piece: '' }, 'Veuillez renseigner le champ « N° de pièce ».'],
    ['no account', { compte: ' ' }, 'Veuillez renseigner le champ « Compte ».'],
    ['no wording', { libelle: '' }, 'Veuillez renseigner le champ « Libellé ».'],
    ['no date', { date: '' }, 'Veuillez renseigner le champ « Date ».'],
  ])('refuses %s', (_, changes, error) => {
    expect(validateEcriture(ecriture(changes))).toEqual({ error });
  });
});

describe('saveErrorMessage', () => {
  it.each([
    ['UNIQUE constraint failed: articles.code', 'Ce code article existe déjà.'],
    ['UNIQUE constraint failed: achats.reference', "Cette référence d'achat existe déjà."],
    ['database is locked', 'database is locked'],
    ['UNIQUE constraint failed: articles.nom', 'UNIQUE constraint failed: articles.nom'],
    [new TypeError('window.__CORE_IPC__ is not a function'), 'window.__CORE_IPC__ is not a function'],
  ])('%s reads %s', (error, text) => {
    expect(saveErrorMessage(error)).toBe(text);
  });
});
