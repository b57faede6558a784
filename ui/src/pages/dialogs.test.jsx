import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { createFakeCore } from '../test/fakeCore.js';
import { bodyRows } from '../test/dom.js';
import { ACHATS, ARTICLES, ECRITURES } from '../test/samples.js';
import { Achats } from './Achats.jsx';
import { Comptabilite } from './Comptabilite.jsx';
import { Stock } from './Stock.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

// The three entry dialogs: how to open them and what they hold, in order:
// [label, control tag, input type, placeholder, initial value].
const DIALOGS = [
  {
    name: 'article', Page: Stock, open: 'Nouvel article', title: 'Nouvel article',
    fields: [
      ['Code article', 'INPUT', 'text', 'ART-XXX', ''],
      ['Nom', 'INPUT', 'text', "Nom de l'article", ''],
      ['Catégorie', 'SELECT', null, null, 'Sélectionner une catégorie'],
      ['Quantité initiale', 'INPUT', 'number', '0', ''],
      ['Seuil minimum', 'INPUT', 'number', '0', ''],
      ['Prix unitaire (FCFA)', 'INPUT', 'number', '0', ''],
    ],
    options: ['Sélectionner une catégorie', 'Fournitures', 'Papeterie', 'Accessoires'],
  },
  {
    name: 'purchase', Page: Achats, open: 'Nouvel achat', title: 'Nouvel achat',
    fields: [
      ['Fournisseur', 'SELECT', null, null, 'Sélectionner un fournisseur'],
      ['Date', 'INPUT', 'date', null, '2026-04-25'],
      ['Référence', 'INPUT', 'text', 'ACH-XXX', ''],
      ['Montant (FCFA)', 'INPUT', 'number', '0', ''],
      ['Description', 'TEXTAREA', null, "Description de l'achat", ''],
    ],
    options: ['Sélectionner un fournisseur', 'Fournisseur A', 'Fournisseur B', 'Fournisseur C', 'Nouveau fournisseur…'],
  },
  {
    name: 'journal entry', Page: Comptabilite, open: 'Nouvelle écriture', title: 'Nouvelle écriture comptable',
    fields: [
      ['Date', 'INPUT', 'date', null, '2026-04-25'],
      ['N° de pièce', 'INPUT', 'text', 'FAC-XXX', ''],
      ['Compte', 'INPUT', 'text', 'Ex: 601, 411, 701...', ''],
      ['Libellé', 'INPUT', 'text', "Description de l'opération", ''],
      ['Débit (FCFA)', 'INPUT', 'number', '0', ''],
      ['Crédit (FCFA)', 'INPUT', 'number', '0', ''],
    ],
    options: null,
  },
];

let core;
beforeEach(() => {
  core = createFakeCore({ articles: ARTICLES, achats: ACHATS, ecritures: ECRITURES });
  invokeCommand.mockReset();
  invokeCommand.mockImplementation(core.invoke);
});

const modal = () => document.querySelector('.modal-overlay > .modal');
const control = (label) => [...modal().querySelectorAll('.form-group > label')]
  .find((l) => l.textContent === label).nextElementSibling;
const fill = (values) => Object.entries(values).forEach(([label, value]) => {
  fireEvent.input(control(label), { target: { value } });
});
const save = () => fireEvent.click(screen.getByText('Enregistrer'));
const addCalls = () => invokeCommand.mock.calls.filter(([cmd]) => cmd.startsWith('add_'));

async function openDialog(dialog) {
  render(<dialog.Page />);
  await waitFor(() => expect(screen.queryByText('Chargement...')).toBeNull());
  fireEvent.click(screen.getByText(dialog.open));
  // The supplier list is the user's own, read when the dialog opens.
  if (dialog.options) await waitFor(() => expect(modal().querySelector('select').options.length).toBe(dialog.options.length));
}

describe.each(DIALOGS)('the $name dialog', (dialog) => {
  it('holds its heading, fields in order and actions', async () => {
    await openDialog(dialog);
    expect(modal().querySelector('h3').textContent).toBe(dialog.title);
    const groups = [...modal().querySelectorAll('form .form-group')].map((group) => {
      const [label, field] = group.children;
      return [label.textContent, field.tagName, field.getAttribute('type'), field.getAttribute('placeholder'), field.value];
    });
    expect(groups).toEqual(dialog.fields);
    if (dialog.options) {
      const select = modal().querySelector('select');
      expect([...select.options].map((o) => [o.value, o.textContent])).toEqual(dialog.options.map((o) => [o, o]));
    }
    const actions = [...modal().querySelectorAll('.modal-actions button')];
    expect(actions.map((b) => [b.textContent, b.className, b.type])).toEqual([
      ['Annuler', 'btn', 'button'],
      ['Enregistrer', 'btn btn-success', 'submit'],
    ]);
  });

  it('closes on a click of the dimmed area, not on a click inside', async () => {
    await openDialog(dialog);
    fireEvent.click(modal().querySelector('h3'));
    fireEvent.click(modal().querySelector('label'));
    fireEvent.click(control(dialog.fields[0][0]));
    fireEvent.click(modal());
    expect(modal()).not.toBeNull();
    fireEvent.click(document.querySelector('.modal-overlay'));
    expect(document.querySelector('.modal-overlay')).toBeNull();
  });

  it('closes when a press inside is released over the dimmed area', async () => {
    await openDialog(dialog);
    const overlay = document.querySelector('.modal-overlay');
    fireEvent.mouseDown(control(dialog.fields[0][0]));
    fireEvent.mouseUp(overlay);
    // The browser sends the click to the common ancestor: the overlay.
    fireEvent.click(overlay);
    expect(document.querySelector('.modal-overlay')).toBeNull();
  });

  it('"Annuler" closes it and discards what was typed', async () => {
    await openDialog(dialog);
    const [label, , , , initial] = dialog.fields[2];
    fill({ [label]: dialog.options ? initial : 'tapé' });
    fill({ [dialog.fields[3][0]]: '42' });
    fireEvent.click(screen.getByText('Annuler'));
    expect(modal()).toBeNull();
    fireEvent.click(screen.getByText(dialog.open));
    expect([...modal().querySelectorAll('.form-group > :last-child')].map((f) => f.value))
      .toEqual(dialog.fields.map((f) => f[4]));
    expect(addCalls()).toEqual([]);
  });

  it('refuses the empty form before any call and keeps the dialog', async () => {
    await openDialog(dialog);
    save();
    expect(await screen.findByRole('alert')).not.toBeNull();
    expect(modal()).not.toBeNull();
    expect(addCalls()).toEqual([]);
  });
});

describe('saving', () => {
  it.each([
    {
      name: 'an article', dialog: DIALOGS[0],
      values: { 'Code article': 'ART-010', Nom: 'Classeur', Catégorie: 'Papeterie', 'Quantité initiale': '12', 'Seuil minimum': '20', 'Prix unitaire (FCFA)': '1500' },
      call: ['add_article', { article: { code: 'ART-010', nom: 'Classeur', categorie: 'Papeterie', quantite: 12, seuil_min: 20, prix_unitaire: 1500 } }],
      row: ['ART-010', 'Classeur', 'Papeterie', '12', '20'],
    },
    {
      name: 'a purchase, pending and without its description', dialog: DIALOGS[1],
      values: { Fournisseur: 'Fournisseur C', Date: '2026-05-02', Référence: 'ACH-010', 'Montant (FCFA)': '75000', Description: 'Encre' },
      call: ['add_achat', { achat: { fournisseur: 'Fournisseur C', date: '2026-05-02', reference: 'ACH-010', montant: 75000, statut: 'En attente' } }],
      row: ['ACH-010', '02/05/2026', 'Fournisseur C'],
    },
    {
      name: 'a journal entry', dialog: DIALOGS[2],
      values: { 'N° de pièce': 'FAC-002', Compte: '601', Libellé: 'Fournitures', 'Crédit (FCFA)': '5000' },
      call: ['add_ecriture', { ecriture: { date: '2026-04-25', piece: 'FAC-002', compte: '601', libelle: 'Fournitures', debit: 0, credit: 5000 } }],
      // The journal lists the newest voucher first; the line is a draft until its voucher is validated.
      row: ['25/04/2026', 'FAC-002Brouillard', '601', 'Fournitures', '-'], at: 0,
    },
  ])('sends $name with the record field names, closes and reloads the list', async ({ dialog, values, call, row, at = -1 }) => {
    await openDialog(dialog);
    fill(values);
    save();
    await waitFor(() => expect(modal()).toBeNull());
    expect(addCalls()).toEqual([call]);
    await waitFor(() => expect(bodyRows().at(at).slice(0, row.length)).toEqual(row));
  });

  it('saves with the Enter key as well (form submission, no reload)', async () => {
    await openDialog(DIALOGS[2]);
    fill({ 'N° de pièce': 'FAC-003', Compte: '411', Libellé: 'Client Y', 'Débit (FCFA)': '900' });
    fireEvent.submit(modal().querySelector('form'));
    await waitFor(() => expect(modal()).toBeNull());
    expect(core.tables.ecritures).toHaveLength(5);
  });

  it.each([
    ['a fractional quantity', DIALOGS[0],
      { 'Code article': 'ART-011', Nom: 'Règle', Catégorie: 'Fournitures', 'Quantité initiale': '2.5', 'Seuil minimum': '1', 'Prix unitaire (FCFA)': '300' },
      'Le champ « Quantité initiale » doit être un nombre entier.'],
    ['both debit and credit', DIALOGS[2],
      { 'N° de pièce': 'FAC-004', Compte: '601', Libellé: 'X', 'Débit (FCFA)': '10', 'Crédit (FCFA)': '10' },
      'Une écriture porte soit un débit, soit un crédit : renseignez un seul des deux montants, supérieur à 0.'],
  ])('refuses %s before any call', async (_, dialog, values, message) => {
    await openDialog(dialog);
    fill(values);
    save();
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(addCalls()).toEqual([]);
  });

  it.each([
    ['an article code already stored', DIALOGS[0],
      { 'Code article': 'ART-002', Nom: 'Autre stylo', Catégorie: 'Fournitures', 'Quantité initiale': '1', 'Seuil minimum': '1', 'Prix unitaire (FCFA)': '100' },
      'Ce code article existe déjà.', 'articles', 4],
    ['a purchase reference already stored', DIALOGS[1],
      { Fournisseur: 'Fournisseur A', Référence: 'ACH-001', 'Montant (FCFA)': '10' },
      "Cette référence d'achat existe déjà.", 'achats', 3],
  ])('on %s keeps the dialog and its fields and says so in French', async (_, dialog, values, message, table, count) => {
    await openDialog(dialog);
    fill(values);
    save();
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(modal()).not.toBeNull();
    Object.entries(values).forEach(([label, value]) => expect(control(label).value).toBe(value));
    expect(core.tables[table]).toHaveLength(count);
  });

  it("shows SQLite's own text for other refusals", async () => {
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'add_ecriture'
      ? Promise.reject('database is locked') : core.invoke(cmd, args)));
    await openDialog(DIALOGS[2]);
    fill({ 'N° de pièce': 'FAC-005', Compte: '601', Libellé: 'X', 'Débit (FCFA)': '10' });
    save();
    expect((await screen.findByRole('alert')).textContent).toBe('database is locked');
    expect(control('Libellé').value).toBe('X');
  });
});
