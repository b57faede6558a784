import { beforeEach, describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount } from '../format/format.js';
import { createFakeCore } from '../test/fakeCore.js';
import { bodyRows, figures, headerCells } from '../test/dom.js';
import { ARTICLES } from '../test/samples.js';
import { Stock } from './Stock.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

async function renderWith(articles, failure, valuation) {
  const core = createFakeCore({ articles });
  if (failure) core.failList('get_articles', failure);
  invokeCommand.mockImplementation((command, args) =>
    (valuation && command === 'get_stock_valorise' ? Promise.resolve(valuation) : core.invoke(command, args)));
  render(<Stock />);
  await waitFor(() => expect(document.querySelector('.table-empty td')?.textContent).not.toBe('Chargement...'));
  return core;
}

describe('stock page', () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it('shows its header and lists the stored articles with get_articles', async () => {
    await renderWith(ARTICLES);
    expect(invokeCommand).toHaveBeenCalledWith('get_articles');
    expect(document.querySelector('.page-header h2').textContent).toBe('Gestion du stock');
    expect(document.querySelector('.page-header p').textContent).toBe('Suivi des articles et inventaire');
    const add = screen.getByText('Nouvel article');
    expect(add.className).toBe('btn btn-primary');
    expect(add.querySelector('svg').getAttribute('width')).toBe('16');
    expect(headerCells()).toEqual(['Code', 'Nom', 'Catégorie', 'Quantité', 'Seuil min', 'Prix de vente', 'Valeur totale', 'Statut']);
    expect(bodyRows()).toEqual([
      ['ART-001', 'Cahier 100 pages', 'Fournitures', '150', '50', formatAmount(500), formatAmount(75000), 'OK'],
      ['ART-002', 'Stylo bleu', 'Fournitures', '30', '100', formatAmount(150), formatAmount(4500), 'Stock bas'],
      ['ART-003', 'Ramette papier A4', 'Papeterie', '80', '20', formatAmount(3500), formatAmount(280000), 'OK'],
      ['ART-004', 'Agrafeuse', 'Accessoires', '15', '25', formatAmount(2500), formatAmount(37500), 'Stock bas'],
    ]);
  });

  it.each([
    ['the usual articles', ARTICLES, { 'Total articles': '4', 'Valeur du stock': formatAmount(397000), 'Alertes stock bas': '2' }],
    ['an article equal to its threshold', [{ ...ARTICLES[0], quantite: 25, seuil_min: 25 }],
      { 'Total articles': '1', 'Valeur du stock': formatAmount(12500), 'Alertes stock bas': '0' }],
    ['an empty table', [], { 'Total articles': '0', 'Valeur du stock': '0 FCFA', 'Alertes stock bas': '0' }],
  ])('derives the figures from %s', async (_, articles, expected) => {
    await renderWith(articles);
    expect(figures()).toEqual(expected);
    expect(document.querySelector('.stats-grid').classList.contains('stats-grid-narrow')).toBe(true);
  });

  it('values the stock at cost from get_stock_valorise, never at the prix de vente', async () => {
    // 1,000 units bought at 10 F and 1,000 at 11 F, sold at 15 F.
    const cahier = { ...ARTICLES[0], id: 1, quantite: 2000, seuil_min: 0, prix_unitaire: 15 };
    await renderWith([cahier], null, [{ article: 1, code: cahier.code, nom: cahier.nom, quantite: 2000, seuil_min: 0,
      cmup: 11, valeur: 21000 }]);
    await waitFor(() => expect(figures()['Valeur du stock']).toBe(formatAmount(21000)));
    expect(bodyRows()[0].slice(5, 7)).toEqual([formatAmount(15), formatAmount(21000)]);
    const total = [...document.querySelectorAll('.valuation-table tfoot td')].map((td) => td.textContent);
    expect(total.slice(0, 2)).toEqual(['Valeur du stock au CMUP', formatAmount(21000)]);
    expect(invokeCommand.mock.calls.filter(([command]) => command === 'get_stock_valorise')).toHaveLength(1);
  });

  it('marks low items in red with a warning sign, the others in green', async () => {
    await renderWith([ARTICLES[0], ARTICLES[1]]);
    const [ok, low] = [...document.querySelectorAll('tbody tr td:last-child span')];
    expect([ok.textContent, ok.style.color]).toEqual(['OK', 'rgb(46, 204, 113)']);
    expect([low.textContent, low.style.color]).toEqual(['Stock bas', 'rgb(231, 76, 60)']);
    expect(low.querySelector('svg').getAttribute('width')).toBe('16');
    expect(document.querySelectorAll('.stat-card .value')[2].style.color).toBe('rgb(231, 76, 60)');
  });

  it('shows quantities of four digits and more without separators', async () => {
    await renderWith([{ ...ARTICLES[0], quantite: 12345, seuil_min: 1000 }]);
    expect(bodyRows()[0].slice(3, 5)).toEqual(['12345', '1000']);
  });

  it('says that nothing is recorded yet for an empty table', async () => {
    await renderWith([]);
    expect(bodyRows()).toEqual([['Aucun article enregistré pour le moment.']]);
    expect(document.querySelector('.table-empty td').colSpan).toBe(8);
  });

  it('shows the error text instead of the table when the list fails', async () => {
    const core = createFakeCore();
    core.failList('get_articles', 'Invalid column type Text at index: 5, name: prix_unitaire');
    invokeCommand.mockImplementation(core.invoke);
    render(<Stock />);
    const error = await screen.findByRole('alert');
    expect(error.textContent).toContain('Invalid column type Text at index: 5, name: prix_unitaire');
    expect(document.querySelector('.table')).toBeNull();
  });
});
