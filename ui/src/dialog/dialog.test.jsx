import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { Dialog } from './Dialog.jsx';
import { Toasts } from './Toasts.jsx';
import { TOAST_MS, showToast } from './toast.js';
import { invokeCommand } from '../bridge/ipc.js';
import { ClosingDialog } from '../reports/ClosingDialog.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

afterEach(() => vi.useRealTimers());

describe('the confirmations after a save', () => {
  it('show each text and leave by themselves', () => {
    vi.useFakeTimers();
    render(<Toasts />);
    act(() => showToast('Achat ACH-2026-0004 enregistré.'));
    act(() => vi.advanceTimersByTime(TOAST_MS / 2));
    act(() => showToast('Article ART-1 enregistré.'));
    expect([...document.querySelectorAll('.toast')].map((t) => t.textContent))
      .toEqual(['Achat ACH-2026-0004 enregistré.', 'Article ART-1 enregistré.']);
    act(() => vi.advanceTimersByTime(TOAST_MS / 2));
    expect([...document.querySelectorAll('.toast')].map((t) => t.textContent)).toEqual(['Article ART-1 enregistré.']);
    act(() => vi.advanceTimersByTime(TOAST_MS));
    expect(document.querySelector('.toasts')).toBeNull();
  });
});

// A dialog that opens another over it, as the settings open the shared base's.
function Stacked({ onCloseOuter }) {
  const [inner, setInner] = useState(false);
  return (
    <>
      <Dialog label="Extérieur" onClose={onCloseOuter}>
        <button type="button" onClick={() => setInner(true)}>Ouvrir</button>
      </Dialog>
      {inner && (
        <Dialog label="Intérieur" onClose={() => setInner(false)}>
          <input aria-label="Hôte" />
        </Dialog>
      )}
    </>
  );
}

describe('dialogs over dialogs', () => {
  it('Escape closes the top one only, asking first there once typed', () => {
    const closeOuter = vi.fn();
    render(<Stacked onCloseOuter={closeOuter} />);
    fireEvent.click(screen.getByText('Ouvrir'));
    const host = screen.getByLabelText('Hôte');
    expect(document.activeElement).toBe(host);
    fireEvent.input(host, { target: { value: 'serveur' } });
    fireEvent.keyDown(host, { key: 'Escape' });
    expect(screen.getByRole('alertdialog').textContent).toContain('Abandonner la saisie ?');
    fireEvent.click(screen.getByText('Abandonner'));
    expect(screen.queryByLabelText('Hôte')).toBeNull();
    expect(closeOuter).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(closeOuter).toHaveBeenCalledTimes(1);
  });
});

describe('a confirmation clicked twice', () => {
  it('closes the exercice once', async () => {
    let answer;
    invokeCommand.mockReset();
    invokeCommand.mockImplementation(() => new Promise((resolve) => { answer = resolve; }));
    const closed = vi.fn();
    render(<ClosingDialog exercice={2025} onClose={() => {}} onClosed={closed} />);
    const button = screen.getByText('Clôturer définitivement');
    button.click();
    button.click();
    expect(invokeCommand.mock.calls).toEqual([['cloturer_exercice', { exercice: 2025 }]]);
    await act(async () => answer({ numero: 'AN-2026-0001' }));
    expect(closed).toHaveBeenCalledTimes(1);
  });
});
