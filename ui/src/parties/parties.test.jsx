import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { createFakeCore } from '../test/fakeCore.js';
import { ACHATS, ARTICLES } from '../test/samples.js';
import { Achats } from '../pages/Achats.jsx';
import { App } from '../frame/App.jsx';
import { SettingsDialog } from '../frame/SettingsDialog.jsx';
import { emptyIdentityForm, imageType, readIdentityForm, readLogoFile, TVA_PROMPT } from './identityForm.js';
import { emptyPartyForm, filterParties, partyOptions, readPartyForm } from './partyForm.js';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn(() => 1) }));

const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3];
const calls = (name) => invokeCommand.mock.calls.filter(([cmd]) => cmd === name).map(([, args]) => args);
const type = (element, value) => fireEvent.input(element, { target: { value } });

describe('the party form', () => {
  const form = (fields) => ({ ...emptyPartyForm(), raison_sociale: 'Sow et Fils', ...fields });
  it.each([
    ['a blank raison sociale', 'fournisseur', { raison_sociale: '  ' }, { error: 'Veuillez renseigner le champ « Raison sociale ».' }],
    ['a bad e-mail', 'client', { email: 'sow@' },
      { error: "L'adresse e-mail « sow@ » n'est pas valide (exemple : contact@societe.sn)." }],
    ['an account outside 401', 'fournisseur', { compte: '4111001' },
      { error: 'Le compte doit être un sous-compte de 401 (par exemple 4011001), ou rester vide.' }],
    ['an account with letters', 'client', { compte: '411A' },
      { error: 'Le compte doit être un sous-compte de 411 (par exemple 4111001), ou rester vide.' }],
    ['no account: the core picks it', 'fournisseur', { adresse: ' Rue 10 ' },
      { tiers: { genre: 'fournisseur', raison_sociale: 'Sow et Fils', ninea: '', rccm: '', adresse: 'Rue 10', telephone: '',
        email: '', conditions_paiement: '' } }],
    ['a chosen account', 'client', { compte: '4111050', email: 'a@b.sn' },
      { tiers: { genre: 'client', raison_sociale: 'Sow et Fils', ninea: '', rccm: '', adresse: '', telephone: '',
        email: 'a@b.sn', conditions_paiement: '', compte: '4111050' } }],
  ])('reads %s', (_, genre, fields, expected) => {
    expect(readPartyForm(genre, form(fields))).toEqual(expected);
  });

  it('searches names, NINEA, phone and account, accents and case aside, and keeps the chosen name listed', () => {
    const parties = [
      { raison_sociale: 'Élevage Ba', ninea: '777', telephone: '', compte: '4011001' },
      { raison_sociale: 'Sow et Fils', ninea: '', telephone: '77 123', compte: '4011002' },
    ];
    expect(filterParties(parties, 'eleva').map((p) => p.raison_sociale)).toEqual(['Élevage Ba']);
    expect(filterParties(parties, '4011002').map((p) => p.raison_sociale)).toEqual(['Sow et Fils']);
    expect(filterParties(parties, ' ')).toBe(parties);
    expect(partyOptions('fournisseur', parties, '777', 'Sow et Fils'))
      .toEqual(['Sélectionner un fournisseur', 'Sow et Fils', 'Élevage Ba', 'Nouveau fournisseur…']);
    expect(partyOptions('client', [], '', 'Sélectionner un client')).toEqual(['Sélectionner un client', 'Nouveau client…']);
  });
});

describe('the identity form', () => {
  it('opens on the stored identity or blank with this year, and reads it back', () => {
    expect(emptyIdentityForm(null)).toMatchObject({ raison_sociale: '', regime_tva: TVA_PROMPT,
      premier_exercice: String(new Date().getFullYear()), logo: null });
    const form = { ...emptyIdentityForm(null), raison_sociale: ' Quincaillerie Ndiaye ', premier_exercice: '2026' };
    expect(readIdentityForm(form)).toEqual({ identite: { raison_sociale: 'Quincaillerie Ndiaye', forme_juridique: '',
      ninea: '', rccm: '', adresse: '', telephone: '', regime_tva: '', premier_exercice: 2026, logo: null } });
    expect(readIdentityForm({ ...form, premier_exercice: '' }).identite.premier_exercice).toBeNull();
    expect(readIdentityForm({ ...form, raison_sociale: '' }))
      .toEqual({ error: 'Veuillez renseigner le champ « Raison sociale ».' });
    expect(readIdentityForm({ ...form, premier_exercice: '26' }))
      .toEqual({ error: 'Le champ « Premier exercice » est une année, par exemple 2026.' });
  });

  it('takes a PNG or JPEG logo by its bytes, whatever its name, and refuses the rest', async () => {
    expect(imageType(new Uint8Array(PNG))).toBe('image/png');
    expect(imageType(new Uint8Array([0xff, 0xd8, 0xff, 0xe0]))).toBe('image/jpeg');
    expect(imageType(new Uint8Array([0x47, 0x49, 0x46]))).toBeNull();
    expect(await readLogoFile(new File([new Uint8Array(PNG)], 'logo.gif'))).toEqual({ logo: `data:image/png;base64,${btoa(String.fromCharCode(...PNG))}` });
    expect(await readLogoFile(new File(['GIF89a'], 'logo.png'))).toEqual({ error: 'Le logo doit être une image PNG ou JPEG.' });
    expect(await readLogoFile(new File([new Uint8Array(300 * 1024)], 'grand.png')))
      .toEqual({ error: 'Le logo est trop lourd (300 Kio) : choisissez une image de 256 Kio au plus.' });
  });
});

describe('choosing a supplier in "Nouvel achat"', () => {
  let core;
  beforeEach(() => {
    core = createFakeCore({ articles: ARTICLES, achats: ACHATS });
    invokeCommand.mockReset();
    invokeCommand.mockImplementation(core.invoke);
  });

  it('creates a supplier from the list, comes back with it chosen, and saves the purchase under its name', async () => {
    render(<Achats />);
    fireEvent.click(await screen.findByText('Nouvel achat'));
    const purchase = () => document.querySelector('.modal-overlay:not(.party-dialog .modal-overlay) > .modal');
    await screen.findByRole('option', { name: 'Nouveau fournisseur…' });
    const supplier = within(purchase()).getByRole('combobox');
    expect([...supplier.options].map((o) => o.value)).toEqual(
      ['Sélectionner un fournisseur', 'Fournisseur A', 'Fournisseur B', 'Fournisseur C', 'Nouveau fournisseur…']);
    type(within(purchase()).getByPlaceholderText('ACH-XXX'), 'ACH-050');
    fireEvent.change(supplier, { target: { value: 'Nouveau fournisseur…' } });
    const dialog = within(await screen.findByRole('heading', { name: 'Nouveau fournisseur' }).then((h) => h.parentElement));
    type(dialog.getByLabelText('Raison sociale'), 'Sow et Fils');
    type(dialog.getByLabelText('Adresse'), 'Rue 10, Dakar');
    type(dialog.getByLabelText('Compte'), '4111001');
    fireEvent.click(dialog.getByText('Enregistrer'));
    expect((await dialog.findByRole('alert')).textContent)
      .toBe('Le compte doit être un sous-compte de 401 (par exemple 4011001), ou rester vide.');
    expect(calls('add_tiers')).toEqual([]);
    type(dialog.getByLabelText('Compte'), '');
    fireEvent.click(dialog.getByText('Enregistrer'));
    await waitFor(() => expect(screen.queryByRole('heading', { name: 'Nouveau fournisseur' })).toBeNull());
    expect(calls('add_tiers')).toEqual([{ tiers: { genre: 'fournisseur', raison_sociale: 'Sow et Fils', ninea: '', rccm: '',
      adresse: 'Rue 10, Dakar', telephone: '', email: '', conditions_paiement: '' } }]);
    await waitFor(() => expect(supplier.value).toBe('Sow et Fils'));
    // The purchase kept what was typed before, and is saved under the new name.
    expect(within(purchase()).getByPlaceholderText('ACH-XXX').value).toBe('ACH-050');
    type(within(purchase()).getByPlaceholderText('0'), '75000');
    fireEvent.click(within(purchase()).getByText('Enregistrer'));
    await waitFor(() => expect(calls('add_achat')).toHaveLength(1));
    expect(calls('add_achat')[0].achat).toMatchObject({ fournisseur: 'Sow et Fils', reference: 'ACH-050', montant: 75000 });
    expect(core.parties.tiers.find((t) => t.raison_sociale === 'Sow et Fils').compte).toBe('4011004');
  });

  it('keeps the purchase and its fields when the new supplier is cancelled or refused', async () => {
    render(<Achats />);
    fireEvent.click(await screen.findByText('Nouvel achat'));
    await screen.findByRole('option', { name: 'Nouveau fournisseur…' });
    const supplier = screen.getByRole('combobox');
    fireEvent.change(supplier, { target: { value: 'Fournisseur B' } });
    fireEvent.change(supplier, { target: { value: 'Nouveau fournisseur…' } });
    const heading = await screen.findByRole('heading', { name: 'Nouveau fournisseur' });
    const dialog = within(heading.parentElement);
    type(dialog.getByLabelText('Raison sociale'), 'Fournisseur A');
    fireEvent.click(dialog.getByText('Enregistrer'));
    expect((await dialog.findByRole('alert')).textContent).toBe('Un fournisseur nommé « Fournisseur A » existe déjà.');
    fireEvent.click(dialog.getByText('Annuler'));
    expect(screen.queryByRole('heading', { name: 'Nouveau fournisseur' })).toBeNull();
    expect(screen.getByRole('heading', { name: 'Nouvel achat' })).toBeTruthy();
    expect(supplier.value).toBe('Fournisseur B');
  });
});

describe('changing the chosen supplier\'s record', () => {
  it('opens it from "Modifier la fiche…", saves the change and keeps it chosen under its new name', async () => {
    const core = createFakeCore({ articles: ARTICLES, achats: ACHATS });
    invokeCommand.mockReset();
    invokeCommand.mockImplementation(core.invoke);
    render(<Achats />);
    fireEvent.click(await screen.findByText('Nouvel achat'));
    await screen.findByRole('option', { name: 'Fournisseur B' });
    expect(screen.queryByText('Modifier la fiche…')).toBeNull();
    const supplier = screen.getByRole('combobox');
    fireEvent.change(supplier, { target: { value: 'Fournisseur B' } });
    fireEvent.click(await screen.findByText('Modifier la fiche…'));
    const heading = await screen.findByRole('heading', { name: 'Modifier le fournisseur' });
    const dialog = within(heading.parentElement);
    expect(dialog.getByLabelText('Raison sociale').value).toBe('Fournisseur B');
    expect(dialog.getByLabelText('Compte').value).toBe('4011002');
    type(dialog.getByLabelText('Raison sociale'), 'Fournisseur B SARL');
    type(dialog.getByLabelText('Téléphone'), '77 000 00 00');
    fireEvent.click(dialog.getByText('Enregistrer'));
    await waitFor(() => expect(screen.queryByRole('heading', { name: 'Modifier le fournisseur' })).toBeNull());
    expect(calls('update_tiers')).toEqual([{ id: 2, tiers: { genre: 'fournisseur', raison_sociale: 'Fournisseur B SARL',
      ninea: '', rccm: '', adresse: '', telephone: '77 000 00 00', email: '', conditions_paiement: '', compte: '4011002' } }]);
    await waitFor(() => expect(supplier.value).toBe('Fournisseur B SARL'));
  });
});

describe("the company's identity", () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it('is asked for at the first start, and "Plus tard" puts it off', async () => {
    const core = createFakeCore({ identite: null });
    invokeCommand.mockImplementation(core.invoke);
    window.history.replaceState(null, '', '/stock');
    render(<App />);
    const prompt = within(await screen.findByRole('dialog', { name: "Identité de l'entreprise" }));
    fireEvent.click(prompt.getByText('Plus tard'));
    expect(screen.queryByRole('dialog', { name: "Identité de l'entreprise" })).toBeNull();
    expect(calls('set_identite_entreprise')).toEqual([]);
  });

  it('is saved from the first-start dialog, refused without a raison sociale', async () => {
    const core = createFakeCore({ identite: null });
    invokeCommand.mockImplementation(core.invoke);
    render(<App />);
    const prompt = within(await screen.findByRole('dialog', { name: "Identité de l'entreprise" }));
    fireEvent.click(prompt.getByText('Enregistrer'));
    expect((await prompt.findByRole('alert')).textContent).toBe('Veuillez renseigner le champ « Raison sociale ».');
    type(prompt.getByLabelText('Raison sociale'), 'Quincaillerie Ndiaye');
    fireEvent.change(prompt.getByLabelText('Régime de TVA'), { target: { value: 'Réel simplifié' } });
    fireEvent.click(prompt.getByText('Enregistrer'));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: "Identité de l'entreprise" })).toBeNull());
    expect(core.parties.identite).toMatchObject({ raison_sociale: 'Quincaillerie Ndiaye', regime_tva: 'Réel simplifié',
      premier_exercice: new Date().getFullYear() });
  });

  it('is not asked for once set', async () => {
    invokeCommand.mockImplementation(createFakeCore().invoke);
    render(<App />);
    await waitFor(() => expect(calls('get_identite_entreprise')).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.queryByRole('dialog', { name: "Identité de l'entreprise" })).toBeNull();
  });

  it('opens in Paramètres on its section, filled from the books, and saves a change', async () => {
    const core = createFakeCore();
    invokeCommand.mockImplementation(core.invoke);
    render(<SettingsDialog onClose={() => {}} section="identite" />);
    const section = within(screen.getByRole('region', { name: "Identité de l'entreprise" }));
    await waitFor(() => expect(section.getByLabelText('Raison sociale').value).toBe('Quincaillerie Ndiaye'));
    await waitFor(() => expect(document.activeElement).toBe(section.getByLabelText('Raison sociale')));
    expect(section.getByLabelText('NINEA').value).toBe('0012345 2G3');
    expect(section.getByLabelText('Régime de TVA').value).toBe('Réel normal');
    type(section.getByLabelText('Adresse'), 'Avenue Lamine Guèye, Dakar');
    fireEvent.click(section.getByText("Enregistrer l'identité"));
    expect((await section.findByRole('status')).textContent).toBe("Identité de l'entreprise enregistrée.");
    expect(core.parties.identite.adresse).toBe('Avenue Lamine Guèye, Dakar');
    expect(core.parties.identite.raison_sociale).toBe('Quincaillerie Ndiaye');
  });

  it('keeps what was typed before the books answered', async () => {
    const core = createFakeCore({ identite: null });
    let answer;
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'get_identite_entreprise'
      ? new Promise((resolve) => { answer = () => resolve(null); }) : core.invoke(cmd, args)));
    render(<SettingsDialog onClose={() => {}} section="identite" />);
    const section = within(screen.getByRole('region', { name: "Identité de l'entreprise" }));
    type(section.getByLabelText('Raison sociale'), 'Q');
    await waitFor(() => expect(answer).toBeTypeOf('function'));
    answer();
    await waitFor(() => expect(section.getByText("Enregistrer l'identité").disabled).toBe(false));
    expect(section.getByLabelText('Raison sociale').value).toBe('Q');
  });
});
