import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { createFakeCore } from '../test/fakeCore.js';
import { bodyRows } from '../test/dom.js';
import { ACHATS, ARTICLES, ECRITURES } from '../test/samples.js';
import { Achats } from './Achats.jsx';
import { Comptabilite } from './Comptabilite.jsx';
import { Stock } from './Stock.jsx';
import { Toasts } from '../dialog/Toasts.jsx';
import { isoDay } from '../format/format.js';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

// The three entry dialogs: how to open them and what they hold, in order:
// [label, control tag, input type, placeholder, initial value], and the
// label of an amount field with its name in messages.
const DIALOGS = [
  {
    name: 'article', Page: Stock, open: 'Nouvel article', title: 'Nouvel article',
    fields: [
      ['Code article', 'INPUT', 'text', 'ART-XXX', ''],
      ['Nom', 'INPUT', 'text', "Nom de l'article", ''],
      ['Catégorie', 'SELECT', null, null, 'Sélectionner une catégorie'],
      ['Quantité initiale', 'INPUT', 'number', '0', ''],
      ['Seuil minimum', 'INPUT', 'number', '0', ''],
      ['Prix de vente (FCFA)', 'INPUT', 'text', '0', ''],
    ],
    amount: ['Prix de vente (FCFA)', 'Prix de vente'],
    options: ['Sélectionner une catégorie', 'Accessoires', 'Fournitures', 'Papeterie', 'Nouvelle catégorie…'],
  },
  {
    name: 'purchase', Page: Achats, open: 'Nouvel achat', title: 'Nouvel achat',
    fields: [
      ['Fournisseur', 'SELECT', null, null, 'Sélectionner un fournisseur'],
      ['Date', 'INPUT', 'date', null, isoDay()],
      ['Référence', 'INPUT', 'text', 'ACH-XXX', ''],
      ['Montant (FCFA)', 'INPUT', 'text', '0', ''],
      ['Description', 'TEXTAREA', null, "Description de l'achat", ''],
    ],
    options: ['Sélectionner un fournisseur', 'Fournisseur A', 'Fournisseur B', 'Fournisseur C', 'Nouveau fournisseur…'],
    amount: ['Montant (FCFA)', 'Montant'],
  },
  {
    name: 'journal entry', Page: Comptabilite, open: 'Nouvelle écriture', title: 'Nouvelle écriture comptable',
    fields: [
      ['Date', 'INPUT', 'date', null, isoDay()],
      ['N° de pièce', 'INPUT', 'text', 'FAC-XXX', ''],
      ['Compte', 'INPUT', 'text', 'Ex: 601, 411, 701...', ''],
      ['Libellé', 'INPUT', 'text', "Description de l'opération", ''],
      ['Débit (FCFA)', 'INPUT', 'text', '0', ''],
      ['Crédit (FCFA)', 'INPUT', 'text', '0', ''],
    ],
    options: null,
    amount: ['Débit (FCFA)', 'Débit'],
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
const prompt = () => document.querySelector('.discard-prompt');
const clickOverlay = () => {
  const overlay = document.querySelector('.modal-overlay');
  fireEvent.mouseDown(overlay);
  fireEvent.click(overlay);
};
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

  it('closes on a click of the dimmed area while nothing is typed, not on a click inside', async () => {
    await openDialog(dialog);
    for (const inside of [modal().querySelector('h3'), modal().querySelector('label'), control(dialog.fields[0][0]), modal()]) {
      fireEvent.mouseDown(inside);
      fireEvent.click(inside);
    }
    expect(modal()).not.toBeNull();
    clickOverlay();
    expect(document.querySelector('.modal-overlay')).toBeNull();
  });

  it('stays open when a press inside is released over the dimmed area', async () => {
    await openDialog(dialog);
    const overlay = document.querySelector('.modal-overlay');
    fireEvent.mouseDown(control(dialog.fields[0][0]));
    fireEvent.mouseUp(overlay);
    // The browser sends the click to the common ancestor: the overlay.
    fireEvent.click(overlay);
    expect(modal()).not.toBeNull();
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(document.activeElement, { key: 'Escape' })],
    ['a click of the dimmed area', () => clickOverlay()],
  ])('asks before %s discards what was typed', async (_, dismiss) => {
    await openDialog(dialog);
    fill({ [dialog.amount[0]]: '42' });
    dismiss();
    expect(prompt().textContent).toContain('Abandonner la saisie ?');
    expect(document.activeElement.textContent).toBe('Continuer la saisie');
    fireEvent.click(screen.getByText('Continuer la saisie'));
    expect(prompt()).toBeNull();
    expect(control(dialog.amount[0]).value).toBe('42');
    dismiss();
    // Escape in the question keeps the data too.
    fireEvent.keyDown(document.activeElement, { key: 'Escape' });
    expect(prompt()).toBeNull();
    expect(control(dialog.amount[0]).value).toBe('42');
    dismiss();
    fireEvent.click(screen.getByText('Abandonner'));
    expect(document.querySelector('.modal-overlay')).toBeNull();
    expect(addCalls()).toEqual([]);
  });

  it('closes on Escape at once while nothing is typed', async () => {
    await openDialog(dialog);
    fireEvent.keyDown(document.activeElement, { key: 'Escape' });
    expect(document.querySelector('.modal-overlay')).toBeNull();
  });

  it('opens with the focus on its first field and keeps Tab inside', async () => {
    await openDialog(dialog);
    const first = control(dialog.fields[0][0]);
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: 'Tab', shiftKey: true });
    expect(document.activeElement.textContent).toBe('Enregistrer');
    fireEvent.keyDown(document.activeElement, { key: 'Tab' });
    expect(document.activeElement).toBe(first);
    // Within the dialog, the browser moves the focus itself.
    control(dialog.fields[1][0]).focus();
    fireEvent.keyDown(document.activeElement, { key: 'Tab' });
    expect(document.activeElement).toBe(control(dialog.fields[1][0]));
  });

  it('names an unreadable amount under its field while typing, and forgets it once readable', async () => {
    await openDialog(dialog);
    const [label, name] = dialog.amount;
    const message = () => control(label).parentElement.querySelector('.field-error')?.textContent ?? null;
    for (const [typed, expected] of [
      ['12,5', `Montant (${name}) : un nombre entier de francs est attendu.`],
      ['-3', `Montant (${name}) : un nombre entier de francs est attendu.`],
      ['1 000 000 FCFA', null], ['abc', `Montant (${name}) : un nombre entier de francs est attendu.`], ['', null],
    ]) {
      fill({ [label]: typed });
      expect(message(), typed).toBe(expected);
      expect(control(label).getAttribute('aria-invalid'), typed).toBe(expected ? 'true' : 'false');
      expect(control(label).value).toBe(typed);
    }
  });

  it('hides its refusal as soon as a field is edited, shows it again on the next try', async () => {
    await openDialog(dialog);
    save();
    expect(await screen.findByRole('alert')).not.toBeNull();
    fill({ [dialog.fields[1][0]]: 'x' });
    expect(screen.queryByRole('alert')).toBeNull();
    save();
    expect(await screen.findByRole('alert')).not.toBeNull();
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
      values: { 'Code article': 'ART-010', Nom: 'Classeur', Catégorie: 'Papeterie', 'Quantité initiale': '12', 'Seuil minimum': '20', 'Prix de vente (FCFA)': '1500' },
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
      values: { Date: '2026-04-25', 'N° de pièce': 'FAC-002', Compte: '601', Libellé: 'Fournitures', 'Crédit (FCFA)': '5000' },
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

  it.each([
    [DIALOGS[0], { 'Code article': 'ART-012', Nom: 'Colle', Catégorie: 'Fournitures', 'Quantité initiale': '3', 'Seuil minimum': '1', 'Prix de vente (FCFA)': '1 200' },
      'Article ART-012 enregistré.'],
    [DIALOGS[1], { Fournisseur: 'Fournisseur B', Référence: 'ACH-2026-0004', 'Montant (FCFA)': '1 000 000 FCFA' },
      'Achat ACH-2026-0004 enregistré.'],
    [DIALOGS[2], { 'N° de pièce': 'FAC-006', Compte: '601', Libellé: 'X', 'Débit (FCFA)': '10' },
      'Écriture de la pièce FAC-006 enregistrée.'],
  ])('saves the $name once on a double click and confirms what was recorded', async (dialog, values, confirmation) => {
    render(<Toasts />);
    await openDialog(dialog);
    fill(values);
    save();
    save();
    fireEvent.submit(modal().querySelector('form'));
    await waitFor(() => expect(modal()).toBeNull());
    expect(addCalls()).toHaveLength(1);
    expect(document.querySelector('.toast').textContent).toBe(confirmation);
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
      { 'Code article': 'ART-011', Nom: 'Règle', Catégorie: 'Fournitures', 'Quantité initiale': '2.5', 'Seuil minimum': '1', 'Prix de vente (FCFA)': '300' },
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
      { 'Code article': 'ART-002', Nom: 'Autre stylo', Catégorie: 'Fournitures', 'Quantité initiale': '1', 'Seuil minimum': '1', 'Prix de vente (FCFA)': '100' },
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
