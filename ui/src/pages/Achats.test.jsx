import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { formatAmount } from '../format/format.js';
import { createFakeCore } from '../test/fakeCore.js';
import { bodyRows, headerCells } from '../test/dom.js';
import { ACHATS } from '../test/samples.js';
import { Achats } from './Achats.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

async function renderWith(achats) {
  invokeCommand.mockImplementation(createFakeCore({ achats }).invoke);
  render(<Achats />);
  await waitFor(() => expect(document.querySelector('.table-empty')).toBeNull());
}

describe('purchases page', () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it('lists the stored purchases with get_achats', async () => {
    await renderWith(ACHATS);
    expect(invokeCommand).toHaveBeenCalledWith('get_achats');
    expect(document.querySelector('.page-header h2').textContent).toBe('Gestion des achats');
    expect(document.querySelector('.page-header p').textContent).toBe('Suivi des commandes et factures fournisseurs');
    expect(headerCells()).toEqual(['Référence', 'Date', 'Fournisseur', 'Montant', 'Statut', 'Actions']);
    expect(bodyRows()).toEqual([
      ['ACH-001', '25/04/2026', 'Fournisseur A', formatAmount(450000), 'Payé', 'Voir'],
      ['ACH-002', '23/04/2026', 'Fournisseur B', formatAmount(320000), 'En attente', 'Voir'],
      ['ACH-003', '20/04/2026', 'Fournisseur C', formatAmount(180000), 'payé', 'Voir'],
    ]);
  });

  it('colours the badge green only for "Payé" exactly', async () => {
    await renderWith(ACHATS);
    const badges = [...document.querySelectorAll('.status-badge')].map((b) => [b.style.background, b.style.color]);
    const green = ['rgb(212, 237, 218)', 'rgb(21, 87, 36)'];
    const yellow = ['rgb(255, 243, 205)', 'rgb(133, 100, 4)'];
    expect(badges).toEqual([green, yellow, yellow]);
  });

  it('"Voir" on a purchase saved with its amount only says it has no lines and offers no action', async () => {
    await renderWith(ACHATS);
    fireEvent.click(screen.getAllByText('Voir')[0]);
    expect(await screen.findByText(/n'a pas de lignes/)).not.toBeNull();
    expect(document.querySelector('.modal h3').textContent).toBe('Achat ACH-001');
    expect(screen.queryByText('Recevoir')).toBeNull();
    expect(invokeCommand).toHaveBeenCalledWith('get_achats_detailles', { du: '0001-01-01', au: '9999-12-31', id: 1 });
  });

  it('says that nothing is recorded yet for an empty table', async () => {
    invokeCommand.mockImplementation(createFakeCore().invoke);
    render(<Achats />);
    expect(await screen.findByText('Aucun achat enregistré pour le moment.')).not.toBeNull();
  });
});
