import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount } from '../format/format.js';
import { createFakeCore } from '../test/fakeCore.js';
import { bodyRows } from '../test/dom.js';
import { Comptabilite } from './Comptabilite.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

let core;
const calls = (name) => invokeCommand.mock.calls.filter(([cmd]) => cmd === name).map(([, args]) => args);
const tab = (name) => screen.getByRole('tab', { name: new RegExp(`^${name}`) });
const panel = () => screen.getByRole('tabpanel');
const settled = () => waitFor(() => expect(screen.queryAllByText('Chargement...')).toHaveLength(0));

/** A balanced two-line voucher as add_piece takes it. */
const voucher = (date, amount, changes = {}) => ({
  date, journal: 'OD', libelle: `Pièce du ${date}`, reference: `R-${date}-${amount}`,
  lignes: [
    { compte: '601', libelle: '', debit: amount, credit: 0 },
    { compte: '4011', libelle: '', debit: 0, credit: amount },
  ],
  ...changes,
});
const store = (piece) => core.ledger.invoke('add_piece', { piece });
const validate = (...pieces) => core.ledger.invoke('valider_pieces', { ids: pieces.map((p) => p.id) });

async function renderPage() {
  render(<Comptabilite />);
  await settled();
}

beforeEach(() => {
  core = createFakeCore();
  invokeCommand.mockReset();
  invokeCommand.mockImplementation(core.invoke);
});

describe('the page around the journal', () => {
  it('keeps its header, both entry buttons, the classes card and three views, the journal first', async () => {
    await renderPage();
    expect(document.querySelector('.page-header h2').textContent).toBe('Comptabilité OHADA');
    expect([...document.querySelectorAll('.page-header button')].map((b) => [b.textContent, b.className]))
      .toEqual([['Nouvelle pièce', 'btn btn-success'], ['Nouvelle écriture', 'btn btn-primary']]);
    expect(document.querySelectorAll('.account-box')).toHaveLength(8);
    expect(screen.getAllByRole('tab').map((t) => [t.textContent, t.getAttribute('aria-selected')]))
      .toEqual([['Journal', 'true'], ['Brouillard (0)', 'false'], ['Plan comptable', 'false']]);
    expect(within(panel()).getByRole('heading').textContent).toBe('Journal général');
  });
});

describe('the paged journal', () => {
  it('reads one page at a time, forward with the core cursor and back again', async () => {
    for (let day = 1; day <= 28; day += 1) store(voucher(`2026-02-${String(day).padStart(2, '0')}`, day));
    for (let day = 1; day <= 28; day += 1) store(voucher(`2026-03-${String(day).padStart(2, '0')}`, day));
    await renderPage();
    const firstPieces = () => [...new Set(bodyRows().map((r) => r[1]))];
    expect(firstPieces()).toHaveLength(50);
    expect(bodyRows()[0].slice(0, 2)).toEqual(['28/03/2026', 'R-2026-03-28-28Brouillard']);
    expect(screen.getByText('Précédent').disabled).toBe(true);
    fireEvent.click(screen.getByText('Suivant'));
    await waitFor(() => expect(screen.getByText('Page 2')).not.toBeNull());
    await waitFor(() => expect(firstPieces()).toHaveLength(6));
    expect(bodyRows().at(-1).slice(0, 2)).toEqual(['01/02/2026', 'R-2026-02-01-1Brouillard']);
    expect(screen.getByText('Suivant').disabled).toBe(true);
    expect(calls('get_pieces').filter((a) => !a.etat).map((a) => a.apres ?? null)).toEqual([null, '50']);
    fireEvent.click(screen.getByText('Précédent'));
    await waitFor(() => expect(firstPieces()).toHaveLength(50));
    expect(screen.getByText('Page 1')).not.toBeNull();
    // The totals are those of the lines shown.
    const sum = (from, to) => ((to * (to + 1)) - ((from - 1) * from)) / 2;
    expect([...document.querySelectorAll('.journal-total td')].map((td) => td.textContent))
      .toEqual(['Total', formatAmount(sum(1, 28) + sum(7, 28)), formatAmount(sum(1, 28) + sum(7, 28))]);
  });

  it('filters by period, journal and account, and says when the period is empty', async () => {
    store(voucher('2026-01-10', 100, { journal: 'BQ', lignes: [
      { compte: '521', libelle: '', debit: 100, credit: 0 }, { compte: '411', libelle: '', debit: 0, credit: 100 }] }));
    store(voucher('2026-01-20', 200));
    store(voucher('2026-02-05', 300));
    await renderPage();
    const set = (id, value) => fireEvent.input(document.getElementById(id), { target: { value } });
    set('filter-du', '2026-01-01');
    set('filter-au', '2026-01-31');
    fireEvent.change(document.getElementById('filter-journal'), { target: { value: 'OD' } });
    fireEvent.click(screen.getByText('Filtrer'));
    await waitFor(() => expect(bodyRows().map((r) => r[1])).toEqual(['R-2026-01-20-200Brouillard', 'R-2026-01-20-200Brouillard']));
    expect(calls('get_pieces').at(-1)).toEqual({ du: '2026-01-01', au: '2026-01-31', journal: 'OD', limite: 50 });

    fireEvent.change(document.getElementById('filter-journal'), { target: { value: '' } });
    set('filter-compte', '52');
    fireEvent.click(screen.getByText('Filtrer'));
    await waitFor(() => expect(bodyRows().map((r) => r[2])).toEqual(['521', '411']));

    set('filter-du', '2026-03-01');
    fireEvent.click(screen.getByText('Filtrer'));
    expect(screen.getByRole('alert').textContent).toBe('La période est vide : la date « Du » suit la date « Au ».');
    fireEvent.click(screen.getByText('Réinitialiser'));
    await waitFor(() => expect(bodyRows()).toHaveLength(6));
    expect(document.getElementById('filter-du').value).toBe('');
  });

  it('reverses a validated voucher at the date asked and shows both numbers', async () => {
    const [first] = validate(store(voucher('2026-01-10', 5000)));
    expect(first.numero).toBe('OD-2026-0001');
    await renderPage();
    expect(bodyRows()[0].slice(0, 2)).toEqual(['10/01/2026', 'OD-2026-0001Contre-passer']);
    fireEvent.click(screen.getByText('Contre-passer'));
    const dialog = document.querySelector('.modal');
    expect(dialog.querySelector('h3').textContent).toBe('Contre-passer la pièce OD-2026-0001');
    fireEvent.input(dialog.querySelector('#reverse-date'), { target: { value: '2026-01-31' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Contre-passer' }));
    await waitFor(() => expect(document.querySelector('.modal')).toBeNull());
    expect(calls('contrepasser_piece')).toEqual([{ id: first.id, date: '2026-01-31' }]);
    expect(screen.getByRole('status').textContent).toContain('Pièce OD-2026-0001 contre-passée par OD-2026-0002.');
    await waitFor(() => expect(bodyRows().map((r) => r.slice(0, 3))).toEqual([
      ['31/01/2026', 'OD-2026-0002Contre-passation', '601'], ['31/01/2026', 'OD-2026-0002', '4011'],
      ['10/01/2026', 'OD-2026-0001Contre-passée', '601'], ['10/01/2026', 'OD-2026-0001', '4011'],
    ]));
    // Mirrored lines: the debit of 601 became a credit.
    expect(bodyRows()[0].slice(4)).toEqual(['-', formatAmount(5000)]);
  });

  it("shows the core's refusal of a reversal in its dialog, the date kept", async () => {
    validate(store(voucher('2026-01-10', 5000)));
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'contrepasser_piece'
      ? Promise.reject("L'exercice 2025 est clos : aucune pièce ne peut y être datée.") : core.invoke(cmd, args)));
    await renderPage();
    fireEvent.click(screen.getByText('Contre-passer'));
    fireEvent.input(document.querySelector('#reverse-date'), { target: { value: '2025-12-31' } });
    fireEvent.click(within(document.querySelector('.modal')).getByRole('button', { name: 'Contre-passer' }));
    expect((await screen.findByRole('alert')).textContent).toBe("L'exercice 2025 est clos : aucune pièce ne peut y être datée.");
    expect(document.querySelector('#reverse-date').value).toBe('2025-12-31');
  });
});

describe('the brouillard', () => {
  it('lists the drafts with their balance; only balanced ones can be chosen, and several are validated at once', async () => {
    const a = store(voucher('2026-01-10', 1000));
    const b = store(voucher('2026-01-11', 2000, { journal: 'AC' }));
    core.ledger.addLegacyLine({ date: '2026-01-12', piece: 'FAC-7', compte: '601', libelle: 'Première ligne', debit: 700, credit: 0 });
    await renderPage();
    expect(tab('Brouillard').textContent).toBe('Brouillard (3)');
    fireEvent.click(tab('Brouillard'));
    await settled();
    expect(bodyRows().map((r) => r.slice(1))).toEqual([
      ['12/01/2026', 'OD', 'FAC-7', 'Première ligne', formatAmount(700), '-', `Écart +${formatAmount(700)}`, 'ModifierSupprimer'],
      ['11/01/2026', 'AC', b.reference, b.libelle, formatAmount(2000), formatAmount(2000), 'Équilibrée', 'ModifierSupprimer'],
      ['10/01/2026', 'OD', a.reference, a.libelle, formatAmount(1000), formatAmount(1000), 'Équilibrée', 'ModifierSupprimer'],
    ]);
    const box = (label) => screen.getByRole('checkbox', { name: `Sélectionner la pièce ${label}` });
    expect(box('FAC-7').disabled).toBe(true);
    expect(box('FAC-7').title).toBe('Une pièce doit compter au moins deux lignes.');
    const validateButton = () => screen.getByRole('button', { name: /^Valider la sélection/ });
    expect(validateButton().disabled).toBe(true);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner toutes les pièces équilibrées' }));
    expect(validateButton().textContent).toBe('Valider la sélection (2)');
    fireEvent.click(validateButton());
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('Pièces validées : AC-2026-0001, OD-2026-0001.'));
    expect(calls('valider_pieces')).toEqual([{ ids: [b.id, a.id] }]);
    await waitFor(() => expect(bodyRows()).toHaveLength(1));
    expect(tab('Brouillard').textContent).toBe('Brouillard (1)');
  });

  it("shows the core's refusal of a validation and keeps the choice", async () => {
    const a = store(voucher('2026-01-10', 1000));
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'valider_pieces'
      ? Promise.reject('La date 2025-01-10 tombe dans un exercice clos.') : core.invoke(cmd, args)));
    await renderPage();
    fireEvent.click(tab('Brouillard'));
    await settled();
    fireEvent.click(screen.getByRole('checkbox', { name: `Sélectionner la pièce ${a.reference}` }));
    fireEvent.click(screen.getByRole('button', { name: /^Valider la sélection/ }));
    expect((await screen.findByRole('alert')).textContent).toBe('La date 2025-01-10 tombe dans un exercice clos.');
    expect(core.ledger.pieces[0].etat).toBe('brouillard');
    expect(screen.getByRole('checkbox', { name: `Sélectionner la pièce ${a.reference}` }).checked).toBe(true);
  });

  it('edits a draft through update_piece and deletes one after a confirmation', async () => {
    const a = store(voucher('2026-01-10', 1000));
    const b = store(voucher('2026-01-11', 2000));
    await renderPage();
    fireEvent.click(tab('Brouillard'));
    await settled();
    const row = (piece) => document.querySelector(`tr[data-piece="${piece.id}"]`);
    fireEvent.click(within(row(a)).getByText('Modifier'));
    const editor = document.querySelector('.piece-editor');
    expect(editor.querySelector('h3').textContent).toBe(`Modifier la pièce ${a.reference}`);
    expect(screen.getByRole('combobox', { name: 'Compte de la ligne 2' }).value).toBe('4011');
    fireEvent.input(screen.getByRole('textbox', { name: 'Débit de la ligne 1' }), { target: { value: '1500' } });
    fireEvent.input(screen.getByRole('textbox', { name: 'Crédit de la ligne 2' }), { target: { value: '1500' } });
    fireEvent.click(within(editor).getByText('Enregistrer'));
    await waitFor(() => expect(document.querySelector('.piece-editor')).toBeNull());
    expect(calls('update_piece')).toEqual([{ id: a.id, piece: { ...voucher('2026-01-10', 1500), reference: a.reference, libelle: a.libelle } }]);
    await waitFor(() => expect(within(row(a)).getAllByText(formatAmount(1500))).toHaveLength(2));

    fireEvent.click(within(row(b)).getByText('Supprimer'));
    expect(calls('delete_piece')).toEqual([]);
    fireEvent.click(within(row(b)).getByText('Confirmer la suppression'));
    await waitFor(() => expect(row(b)).toBeNull());
    expect(calls('delete_piece')).toEqual([{ id: b.id }]);
  });
});

describe('a line typed with "Nouvelle écriture"', () => {
  it('joins the draft of its "Pièce", which can be validated once it balances', async () => {
    await renderPage();
    const saveLine = async (values) => {
      fireEvent.click(screen.getByText('Nouvelle écriture'));
      const modal = document.querySelector('.modal');
      const field = (label) => [...modal.querySelectorAll('.form-group > label')].find((l) => l.textContent === label).nextElementSibling;
      Object.entries(values).forEach(([label, value]) => fireEvent.input(field(label), { target: { value } }));
      fireEvent.click(within(modal).getByText('Enregistrer'));
      await waitFor(() => expect(document.querySelector('.modal')).toBeNull());
    };
    await saveLine({ 'N° de pièce': 'FAC-9', Compte: '601', Libellé: 'Achat', 'Débit (FCFA)': '800' });
    await saveLine({ 'N° de pièce': 'FAC-9', Compte: '4011', Libellé: 'Fournisseur', 'Crédit (FCFA)': '800' });
    await waitFor(() => expect(bodyRows().map((r) => r.slice(1, 3))).toEqual([['FAC-9Brouillard', '601'], ['FAC-9Brouillard', '4011']]));
    fireEvent.click(tab('Brouillard'));
    await settled();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner la pièce FAC-9' }));
    fireEvent.click(screen.getByRole('button', { name: /^Valider la sélection/ }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('Pièces validées : OD-2026-0001.'));
  });
});

describe('the chart view', () => {
  it('searches by number or label and adds a sub-account', async () => {
    await renderPage();
    fireEvent.click(tab('Plan comptable'));
    await settled();
    const search = screen.getByLabelText('Rechercher un compte');
    fireEvent.input(search, { target: { value: 'banques' } });
    expect(bodyRows()).toEqual([['52', 'Banques', '5'], ['521', 'Banques locales', '5']]);
    fireEvent.input(search, { target: { value: '40' } });
    expect(bodyRows().map((r) => r[0])).toEqual(['40', '401', '4011']);

    fireEvent.input(screen.getByLabelText('Numéro'), { target: { value: '4011001' } });
    fireEvent.input(screen.getByLabelText('Intitulé'), { target: { value: 'Fournisseur Diallo' } });
    fireEvent.click(screen.getByText('Ajouter'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toContain('Compte 4011001 ajouté au plan.'));
    expect(calls('add_compte')).toEqual([{ compte: { numero: '4011001', intitule: 'Fournisseur Diallo' } }]);
    await waitFor(() => expect(bodyRows()).toEqual([['4011001', 'Fournisseur Diallo', '4']]));
    expect(screen.getByLabelText('Numéro').value).toBe('');
  });

  it("shows the core's refusal of a sub-account and keeps what was typed", async () => {
    await renderPage();
    fireEvent.click(tab('Plan comptable'));
    await settled();
    fireEvent.input(screen.getByLabelText('Numéro'), { target: { value: '3999' } });
    fireEvent.input(screen.getByLabelText('Intitulé'), { target: { value: 'Stock divers' } });
    fireEvent.click(screen.getByText('Ajouter'));
    expect((await screen.findByRole('alert')).textContent).toBe('Le compte 3999 doit prolonger un compte existant du plan.');
    expect([screen.getByLabelText('Numéro').value, screen.getByLabelText('Intitulé').value]).toEqual(['3999', 'Stock divers']);
  });
});
