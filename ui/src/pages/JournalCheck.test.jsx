import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { JournalCheck } from './JournalCheck.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

beforeEach(() => invokeCommand.mockReset());

describe('the journal check button', () => {
  it('shows what the core found, as an alert', async () => {
    invokeCommand.mockResolvedValue({
      ok: false, pieces_verifiees: 1, premiere_alteration: null, pieces_desequilibrees: [],
      soldes_jour_ecarts: [], numerotation_ecarts: [],
      fin_de_chaine: { rang_ancre: 2, rang_fin: 1, motif: 'des pièces validées ont disparu de la fin du journal' },
    });
    render(<JournalCheck />);
    fireEvent.click(screen.getByRole('button', { name: 'Vérifier le journal' }));
    const alert = await screen.findByRole('alert');
    expect(invokeCommand).toHaveBeenCalledWith('verifier_journal');
    expect(alert.textContent).toBe('Le journal a été modifié hors de Tamarel (1 pièce validée vérifiée) :'
      + 'Fin du journal : des pièces validées ont disparu de la fin du journal.');
  });

  it('shows the refusal of the core as it stands', async () => {
    invokeCommand.mockImplementation((cmd) => (cmd === 'verifier_journal'
      ? Promise.reject('Impossible de lire le journal.') : Promise.resolve(null)));
    render(<JournalCheck />);
    fireEvent.click(screen.getByRole('button', { name: 'Vérifier le journal' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Impossible de lire le journal.');
  });
});
