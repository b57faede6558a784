import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount } from '../format/format.js';
import { createFakeCore } from '../test/fakeCore.js';
import { Comptabilite } from './Comptabilite.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

let core;
beforeEach(() => {
  core = createFakeCore();
  invokeCommand.mockReset();
  invokeCommand.mockImplementation(core.invoke);
});

const editor = () => document.querySelector('.piece-editor');
const calls = (name) => invokeCommand.mock.calls.filter(([cmd]) => cmd === name);
const type = (element, value) => fireEvent.input(element, { target: { value } });
const account = (n) => screen.getByRole('combobox', { name: `Compte de la ligne ${n}` });
const amount = (side, n) => screen.getByRole('textbox', { name: `${side} de la ligne ${n}` });
const ecart = () => editor().querySelector('.balance-ecart').textContent;
const save = () => fireEvent.click(within(editor()).getByText('Enregistrer'));

async function openEditor() {
  render(<Comptabilite />);
  await waitFor(() => expect(calls('get_comptes')).toHaveLength(1));
  await waitFor(() => expect(screen.queryAllByText('Chargement...')).toHaveLength(0));
  fireEvent.click(screen.getByText('Nouvelle pièce'));
  return editor();
}

/** Types `text` in the account field of line `n` and picks the option whose number is `numero`. */
function chooseAccount(n, text, numero) {
  type(account(n), text);
  const list = document.getElementById(account(n).getAttribute('aria-controls'));
  const option = within(list).getAllByRole('option').find((o) => o.querySelector('.account-number').textContent === numero);
  fireEvent.mouseDown(option);
}

function fillHeader(libelle = 'Facture Diallo', reference = 'FAC-101') {
  type(editor().querySelector('#piece-date'), '2026-01-05');
  fireEvent.change(editor().querySelector('#piece-journal'), { target: { value: 'AC' } });
  type(editor().querySelector('#piece-libelle'), libelle);
  type(editor().querySelector('#piece-reference'), reference);
}

describe('the account combobox', () => {
  it('lists the chart accounts matching a number or a label and shows the chosen label', async () => {
    await openEditor();
    const field = account(1);
    expect(field.getAttribute('aria-expanded')).toBe('false');
    type(field, '60');
    expect(field.getAttribute('aria-expanded')).toBe('true');
    const list = document.getElementById(field.getAttribute('aria-controls'));
    expect(list.getAttribute('role')).toBe('listbox');
    expect(within(list).getAllByRole('option').map((o) => o.textContent)).toEqual([
      '60 Achats et variations de stocks', '601 Achats de marchandises', '6011 Achats de marchandises dans la Région',
      '605 Autres achats', '6052 Fournitures non stockables – Électricité',
    ]);
    chooseAccount(1, 'électric', '6052');
    expect(field.value).toBe('6052');
    expect(field.getAttribute('aria-expanded')).toBe('false');
    expect(field.parentElement.querySelector('.account-hint').textContent).toBe('Fournitures non stockables – Électricité');
  });

  it('moves with the arrow keys, picks with Enter without saving, closes with Escape', async () => {
    await openEditor();
    const field = account(1);
    type(field, 'banque');
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    const active = document.getElementById(field.getAttribute('aria-activedescendant'));
    expect(active.textContent).toBe('521 Banques locales');
    expect(active.getAttribute('aria-selected')).toBe('true');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(field.value).toBe('521');
    expect(calls('add_piece')).toEqual([]);
    expect(screen.queryByRole('alert')).toBeNull();
    type(field, '41');
    expect(field.getAttribute('aria-expanded')).toBe('true');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(field.getAttribute('aria-expanded')).toBe('false');
    expect(editor()).not.toBeNull();
  });

  it('warns while the typed number is not in the chart', async () => {
    await openEditor();
    type(account(1), '999');
    expect(account(1).parentElement.querySelector('.account-hint').textContent).toBe('Compte absent du plan');
  });
});

describe('the voucher editor', () => {
  it('shows running totals and the écart as amounts are typed', async () => {
    await openEditor();
    expect(ecart()).toBe('0 FCFA');
    type(amount('Débit', 1), '100 000');
    expect(ecart()).toBe(`+${formatAmount(100000)}`);
    expect(editor().querySelector('.balance-status').classList.contains('unbalanced')).toBe(true);
    type(amount('Crédit', 2), '118000');
    expect(ecart()).toBe(`\u2212${formatAmount(18000)}`);
    fireEvent.click(screen.getByText('Ajouter une ligne'));
    type(amount('Débit', 3), '18000');
    expect(ecart()).toBe('0 FCFA');
    expect(editor().querySelector('.total-debit').textContent).toBe(formatAmount(118000));
    expect(editor().querySelector('.total-credit').textContent).toBe(formatAmount(118000));
    expect(editor().querySelector('.balance-status').classList.contains('balanced')).toBe(true);
    type(amount('Débit', 3), '18000,5');
    expect(amount('Débit', 3).getAttribute('aria-invalid')).toBe('true');
    expect(editor().querySelector('.balance-note').textContent).toBe('Montant illisible : entiers en FCFA seulement');
    // The line says why under its field; no total leaves it out.
    expect(amount('Débit', 3).parentElement.querySelector('.field-error').textContent)
      .toBe('Montant (Ligne 3, débit) : un nombre entier de francs est attendu.');
    expect(editor().querySelector('.total-debit').textContent).toBe('Indisponible : montant illisible');
    expect(ecart()).toBe('—');
    type(amount('Débit', 3), '18 000 FCFA');
    expect(amount('Débit', 3).parentElement.querySelector('.field-error')).toBeNull();
    expect(editor().querySelector('.total-debit').textContent).toBe(formatAmount(118000));
  });

  it('refuses to save while unbalanced, says why and keeps every field', async () => {
    await openEditor();
    fillHeader();
    chooseAccount(1, '601', '601');
    type(amount('Débit', 1), '1000');
    chooseAccount(2, '4011', '4011');
    type(amount('Crédit', 2), '900');
    save();
    expect((await screen.findByRole('alert')).textContent)
      .toBe(`Pièce déséquilibrée : écart de ${formatAmount(100)} entre débit et crédit. Enregistrement impossible.`);
    expect(calls('add_piece')).toEqual([]);
    expect([account(1).value, amount('Débit', 1).value, account(2).value, amount('Crédit', 2).value])
      .toEqual(['601', '1000', '4011', '900']);
    expect(editor().querySelector('#piece-libelle').value).toBe('Facture Diallo');
  });

  it('saves a balanced voucher as a draft through add_piece and lists it', async () => {
    await openEditor();
    fillHeader();
    chooseAccount(1, 'marchandises dans', '6011');
    type(amount('Débit', 1), '100 000');
    type(editor().querySelector('[aria-label="Libellé de la ligne 1"]'), 'Riz');
    chooseAccount(2, '445', '445');
    type(amount('Débit', 2), '18000');
    fireEvent.click(screen.getByText('Ajouter une ligne'));
    chooseAccount(3, '4011', '4011');
    type(amount('Crédit', 3), '118000');
    save();
    await waitFor(() => expect(editor()).toBeNull());
    expect(calls('add_piece')).toEqual([['add_piece', { piece: {
      date: '2026-01-05', journal: 'AC', libelle: 'Facture Diallo', reference: 'FAC-101',
      lignes: [
        { compte: '6011', libelle: 'Riz', debit: 100000, credit: 0 },
        { compte: '445', libelle: '', debit: 18000, credit: 0 },
        { compte: '4011', libelle: '', debit: 0, credit: 118000 },
      ],
    } }]]);
    expect(screen.getByRole('status').textContent).toContain('Pièce FAC-101 enregistrée au brouillard.');
    await waitFor(() => expect(document.querySelectorAll('.journal-table tr.draft-line')).toHaveLength(3));
  });

  it("shows the core's refusal in the editor and keeps the fields", async () => {
    await openEditor();
    fillHeader();
    type(account(1), '609');
    type(amount('Débit', 1), '500');
    chooseAccount(2, '571', '571');
    type(amount('Crédit', 2), '500');
    save();
    expect((await screen.findByRole('alert')).textContent).toBe("Le compte 609 n'existe pas dans le plan comptable.");
    expect(account(1).value).toBe('609');
    expect(core.ledger.pieces).toHaveLength(0);
  });

  it('adds and removes lines, never below one', async () => {
    await openEditor();
    fireEvent.click(screen.getByText('Ajouter une ligne'));
    type(amount('Débit', 3), '7');
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer la ligne 1' }));
    expect(editor().querySelectorAll('.piece-line')).toHaveLength(2);
    expect(amount('Débit', 2).value).toBe('7');
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer la ligne 1' }));
    expect(screen.getByRole('button', { name: 'Supprimer la ligne 1' }).disabled).toBe(true);
    expect(amount('Débit', 1).value).toBe('7');
  });

  it('does not close on a click beside it, only on "Annuler"', async () => {
    await openEditor();
    fireEvent.click(document.querySelector('.modal-overlay'));
    expect(editor()).not.toBeNull();
    fireEvent.click(within(editor()).getByText('Annuler'));
    expect(editor()).toBeNull();
  });
});
