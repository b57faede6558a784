import { describe, expect, it } from 'vitest';
import { documentTotals, tvaOf } from './documentTotals.js';
import { readLines, readTaux } from './documentForm.js';
import { purchaseActions, saleActions } from './documentStates.js';
import { readReturn, returnableLines, returnedAmount } from './readReturn.js';

describe('document totals', () => {
  it('rounds the TVA once per document, halves away from zero, as the core does', () => {
    const cases = [
      [4000000, 18, 720000],
      [25, 18, 5],
      [24, 18, 4],
      [75, 18, 14],
      [50, 19.25, 10],
      [999999, 0, 0],
      [-25, 18, -5],
      [2 ** 52, 18, 810647932926689],
    ];
    for (const [ht, rate, tva] of cases) expect(tvaOf(ht, rate), `${ht} at ${rate}`).toBe(tva);
  });

  it('sums the lines and never rounds per line', () => {
    const lines = [1, 2, 3].map((article) => ({ article, quantite: '1', prix_unitaire: '25' }));
    expect(documentTotals(lines, '18')).toEqual({ ht: 75, tva: 14, ttc: 89 });
    const example = [{ quantite: 300, prix_unitaire: 10000 }, { quantite: 200, prix_unitaire: 5000 }];
    expect(documentTotals(example, 18)).toEqual({ ht: 4000000, tva: 720000, ttc: 4720000 });
    expect(documentTotals(example, 0)).toEqual({ ht: 4000000, tva: 0, ttc: 4000000 });
  });

  it('has no totals while a line does not read, never counting it as 0', () => {
    const good = { quantite: '2', prix_unitaire: '1 000 FCFA' };
    expect(documentTotals([good, { quantite: '', prix_unitaire: '' }], 18)).toEqual({ ht: 2000, tva: 360, ttc: 2360 });
    const unavailable = { ht: null, tva: null, ttc: null };
    for (const bad of [{ quantite: 'x', prix_unitaire: '5' }, { quantite: '1', prix_unitaire: '2,5' },
      { quantite: '1', prix_unitaire: '-5' }, { quantite: '1.5', prix_unitaire: '5' }]) {
      expect(documentTotals([good, bad], 18), JSON.stringify(bad)).toEqual(unavailable);
    }
    expect(documentTotals([good], 'abc')).toEqual(unavailable);
  });
});

describe('document form', () => {
  it('reads the TVA rate or refuses it', () => {
    expect(readTaux('18')).toEqual({ value: 18 });
    expect(readTaux('19,25')).toEqual({ value: 19.25 });
    expect(readTaux('0')).toEqual({ value: 0 });
    for (const bad of ['', '-1', '101', 'abc', '18.125']) expect(readTaux(bad).error, bad).toBeTruthy();
  });

  it('reads the lines or names the faulty one', () => {
    expect(readLines([{ article: '3', quantite: '2', prix_unitaire: '0' }, { article: '4', quantite: '1', prix_unitaire: '1 500 FCFA' }])).toEqual({
      value: [{ article: 3, quantite: 2, prix_unitaire: 0 }, { article: 4, quantite: 1, prix_unitaire: 1500 }],
    });
    const cases = [
      [[], 'Ajoutez au moins une ligne.'],
      [[{ article: '', quantite: '1', prix_unitaire: '1' }], 'Ligne 1 : choisissez un article.'],
      [[{ article: '1', quantite: '1', prix_unitaire: '1' }, { article: '1', quantite: '0', prix_unitaire: '1' }],
        'Ligne 2 : la quantité doit être un entier positif.'],
      [[{ article: '1', quantite: '1.5', prix_unitaire: '1' }], 'Ligne 1 : la quantité doit être un entier positif.'],
      [[{ article: '1', quantite: '1', prix_unitaire: '2.5' }], 'Montant (Prix unitaire, ligne 1) : un nombre entier de francs est attendu.'],
      [[{ article: '1', quantite: '1', prix_unitaire: '1' }, { article: '1', quantite: '1', prix_unitaire: '-3' }],
        'Montant (Prix unitaire, ligne 2) : un nombre entier de francs est attendu.'],
      [[{ article: '1', quantite: '1', prix_unitaire: '' }], 'Veuillez renseigner le champ « Prix unitaire, ligne 1 ».'],
    ];
    for (const [lines, error] of cases) expect(readLines(lines).error).toBe(error);
  });
});

describe('return to the supplier', () => {
  const purchase = { id: 7, lignes: [
    { article: 1, code: 'A', nom: 'Agrafes', quantite: 10, prix_unitaire: 333, retourne: 4 },
    { article: 2, code: 'B', nom: 'Classeur', quantite: 3, prix_unitaire: 1001, retourne: 3 },
    { article: 3, code: 'C', nom: 'Colle', quantite: 2, prix_unitaire: 50 },
  ] };

  it('offers what is left of each line, starting empty', () => {
    const offered = returnableLines(purchase);
    expect(offered.map((l) => [l.article, l.max, l.quantite])).toEqual([[1, 6, ''], [3, 2, '']]);
    expect(returnedAmount(offered)).toBe(0);
    const lines = offered.map((l) => ({ ...l, quantite: String(l.max) }));
    expect(returnedAmount(lines)).toBe(6 * 333 + 2 * 50);
    expect(readReturn({ id: 7, date: '2025-01-08' }, lines).value)
      .toEqual({ id: 7, date: '2025-01-08', lignes: [{ article: 1, quantite: 6 }, { article: 3, quantite: 2 }] });
  });

  it('sends only the lines above 0 and refuses what is not a count', () => {
    const [a, c] = returnableLines(purchase);
    expect(readReturn({ id: 7, date: '2025-01-08' }, [{ ...a, quantite: ' 2 ' }, { ...c, quantite: '0' }]).value.lignes)
      .toEqual([{ article: 1, quantite: 2 }]);
    const cases = [
      [{ date: '' }, [a], 'Veuillez renseigner la date du retour.'],
      [{ date: '2025-01-08' }, [{ ...a, quantite: '0' }, { ...c, quantite: '0' }], 'Indiquez au moins une quantité à retourner.'],
      [{ date: '2025-01-08' }, [a, { ...c, quantite: '1.5' }], 'Ligne 2 : la quantité à retourner doit être un entier positif ou nul.'],
      [{ date: '2025-01-08' }, [{ ...a, quantite: '-1' }], 'Ligne 1 : la quantité à retourner doit être un entier positif ou nul.'],
      [{ date: '2025-01-08' }, [{ ...a, quantite: '' }], 'Indiquez au moins une quantité à retourner.'],
      [{ date: '2025-01-08' }, [{ ...a, quantite: 'deux' }], 'Ligne 1 : la quantité à retourner doit être un entier positif ou nul.'],
    ];
    for (const [form, lines, error] of cases) expect(readReturn({ id: 7, ...form }, lines).error).toBe(error);
  });
});

describe('document states', () => {
  it('offers each action only in its state', () => {
    expect(purchaseActions('En attente')).toEqual({ recevoir: true, annuler: true, payer: false, retourner: false });
    expect(purchaseActions('Reçu')).toEqual({ recevoir: false, annuler: false, payer: true, retourner: true });
    expect(purchaseActions('Payé')).toEqual({ recevoir: false, annuler: false, payer: false, retourner: true });
    for (const done of ['Annulé', 'Retourné']) {
      expect(purchaseActions(done)).toEqual({ recevoir: false, annuler: false, payer: false, retourner: false });
    }
    expect(saleActions('Brouillon')).toEqual({ valider: true, encaisser: false, facture: false });
    expect(saleActions('Validée')).toEqual({ valider: false, encaisser: true, facture: true });
    expect(saleActions('Encaissée')).toEqual({ valider: false, encaisser: false, facture: true });
  });
});
