import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { ArticleDialog } from './ArticleDialog.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

// The user's categories as get_categories answers them.
const CATEGORIES = [{ id: 4, nom: 'Boissons', articles: 2 }, { id: 1, nom: 'Fournitures', articles: 0 }];

const control = (label) => [...document.querySelectorAll('.form-group')]
  .find((group) => group.querySelector('label').textContent === label)?.querySelector('input, select');
const fill = (values) => Object.entries(values).forEach(([label, value]) => {
  fireEvent.input(control(label), { target: { value } });
  fireEvent.change(control(label), { target: { value } });
});
const calls = () => invokeCommand.mock.calls.filter(([command]) => command !== 'get_categories');

async function open(refusal) {
  invokeCommand.mockImplementation((command) => {
    if (command === 'get_categories') return Promise.resolve(CATEGORIES);
    if (command === 'add_categorie' && refusal) return Promise.reject(refusal);
    return Promise.resolve({});
  });
  const onSaved = vi.fn();
  render(<ArticleDialog onClose={() => {}} onSaved={onSaved} />);
  await waitFor(() => expect(control('Catégorie').textContent).toContain('Boissons'));
  return onSaved;
}

const ARTICLE = { 'Code article': 'ART-020', Nom: 'Jus de bissap', 'Seuil minimum': '5', 'Prix de vente (FCFA)': '500' };

describe('the article dialog\'s categories', () => {
  beforeEach(() => invokeCommand.mockReset());

  it('offers the user\'s own list, then a new one', async () => {
    await open();
    expect([...control('Catégorie').options].map((o) => o.value))
      .toEqual(['Sélectionner une catégorie', 'Boissons', 'Fournitures', 'Nouvelle catégorie…']);
    expect(control('Nouvelle catégorie')).toBeUndefined();
  });

  it('adds a category typed in place before the article, which bears it; an empty quantity is 0', async () => {
    const onSaved = await open();
    fill({ Catégorie: 'Nouvelle catégorie…' });
    fill({ ...ARTICLE, 'Nouvelle catégorie': '  Épices ' });
    fireEvent.submit(document.querySelector('form'));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(calls()).toEqual([
      ['add_categorie', { nom: 'Épices' }],
      ['add_article', { article: { code: 'ART-020', nom: 'Jus de bissap', categorie: 'Épices', quantite: 0, seuil_min: 5,
        prix_unitaire: 500 } }],
    ]);
  });

  it('does not add a category the list already has, nor one for an article refused by its checks', async () => {
    const onSaved = await open();
    fill({ Catégorie: 'Nouvelle catégorie…' });
    fill({ ...ARTICLE, Nom: ' ', 'Nouvelle catégorie': 'Épices' });
    fireEvent.submit(document.querySelector('form'));
    expect((await screen.findByRole('alert')).textContent).toBe('Veuillez renseigner le champ « Nom ».');
    expect(calls()).toEqual([]);
    fill({ Nom: 'Jus', 'Nouvelle catégorie': 'Boissons' });
    fireEvent.submit(document.querySelector('form'));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(calls().map(([command]) => command)).toEqual(['add_article']);
  });

  it('keeps the dialog and says why when the core refuses the category', async () => {
    const onSaved = await open('La catégorie « Épices » existe déjà.');
    fill({ Catégorie: 'Nouvelle catégorie…' });
    fill({ ...ARTICLE, 'Nouvelle catégorie': 'Épices' });
    fireEvent.submit(document.querySelector('form'));
    expect((await screen.findByRole('alert')).textContent).toBe('La catégorie « Épices » existe déjà.');
    expect(onSaved).not.toHaveBeenCalled();
    expect(control('Nom').value).toBe('Jus de bissap');
  });
});
