import { beforeEach, describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount } from '../format/format.js';
import { createFakeCore } from '../test/fakeCore.js';
import { bodyRows, headerCells } from '../test/dom.js';
import { ECRITURES } from '../test/samples.js';
import { Comptabilite } from './Comptabilite.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

async function renderWith(ecritures, failure) {
  const core = createFakeCore({ ecritures });
  if (failure) core.failList('get_pieces', failure);
  invokeCommand.mockImplementation(core.invoke);
  render(<Comptabilite />);
  await waitFor(() => expect(screen.queryByText('Chargement...')).toBeNull());
}
const totals = () => [...document.querySelectorAll('.table tfoot td')].map((td) => td.textContent);

describe('accounting page', () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it('shows the eight classes of the chart of accounts', async () => {
    await renderWith([]);
    const boxes = [...document.querySelectorAll('.account-box')];
    expect(boxes).toHaveLength(8);
    expect(boxes[0].querySelector('strong').textContent).toBe('Classe 1:');
    expect(boxes[0].textContent).toBe('Classe 1: Comptes de ressources durables');
    expect(boxes[7].textContent).toBe('Classe 8: Comptes des autres charges et produits');
    expect(boxes[0].style.background).toBe('rgb(248, 249, 250)');
  });

  it('lists the first page of vouchers with get_pieces, their lines under the six columns, and totals them', async () => {
    await renderWith(ECRITURES);
    expect(invokeCommand).toHaveBeenCalledWith('get_pieces', { du: '0001-01-01', au: '9999-12-31', limite: 50 });
    expect(invokeCommand).not.toHaveBeenCalledWith('get_ecritures');
    expect(headerCells()).toEqual(['Date', 'Pièce', 'Compte', 'Libellé', 'Débit', 'Crédit']);
    // Lines typed one by one with "Nouvelle écriture" form draft vouchers, marked as such.
    expect(bodyRows()).toEqual([
      ['25/04/2026', 'FAC-001Brouillard', '601', 'Achat de marchandises', formatAmount(450000), '-'],
      ['25/04/2026', 'FAC-001Brouillard', '401', 'Fournisseur A', '-', formatAmount(450000)],
      ['24/04/2026', 'VTE-045Brouillard', '411', 'Client X', formatAmount(120000), '-'],
      ['24/04/2026', 'VTE-045Brouillard', '701', 'Vente de marchandises', '-', formatAmount(120000)],
    ]);
    expect(totals()).toEqual(['Total', formatAmount(570000), formatAmount(570000)]);
    expect(document.querySelector('.table tfoot td').colSpan).toBe(4);
  });

  it.each([
    ['an empty journal', [], ['Total', '0 FCFA', '0 FCFA']],
    ['a negative debit, shown "-" but counted', [{ ...ECRITURES[0], debit: -100 }, { ...ECRITURES[2], debit: 300 }],
      ['Total', formatAmount(200), '0 FCFA']],
  ])('totals %s', async (_, rows, expected) => {
    await renderWith(rows);
    expect(totals()).toEqual(expected);
  });

  it('says that nothing is recorded yet for an empty journal', async () => {
    await renderWith([]);
    expect(bodyRows()).toEqual([['Aucune écriture enregistrée pour le moment.']]);
  });

  it('shows the error text instead of the journal when the list fails', async () => {
    await renderWith([], 'database is locked');
    expect(screen.getByRole('alert').textContent).toContain('database is locked');
    expect(document.querySelector('.table')).toBeNull();
    expect(document.querySelectorAll('.account-box')).toHaveLength(8);
  });
});
