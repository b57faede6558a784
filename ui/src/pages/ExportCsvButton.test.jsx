import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { createFakeCore } from '../test/fakeCore.js';
import { Achats } from './Achats.jsx';
import { Comptabilite } from './Comptabilite.jsx';
import { Stock } from './Stock.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn(() => 1) }));

function withExportAnswer(answer) {
  const records = createFakeCore();
  invokeCommand.mockImplementation(async (cmd, args) => {
    if (cmd !== 'exporter_liste') return records.invoke(cmd, args);
    if (answer && answer.reject) throw answer.reject;
    return answer;
  });
}

describe('CSV export of the lists', { timeout: 20000 }, () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it.each([
    ['Stock', Stock, 'articles'],
    ['Achats', Achats, 'achats'],
    ['Comptabilité', Comptabilite, 'ecritures'],
  ])('%s asks the core to export its own list', async (_, Page, liste) => {
    withExportAnswer('/tmp/liste.csv');
    render(<Page />);
    const button = screen.getByRole('button', { name: 'Exporter CSV' });
    expect(button.closest('.card').querySelector('.table, .table-empty, .form-error')).not.toBeNull();
    fireEvent.click(button);
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Liste exportée : /tmp/liste.csv'));
    expect(invokeCommand).toHaveBeenCalledWith('exporter_liste', { liste });
  });

  it.each([
    ['nothing for a cancelled dialog', null, null],
    ['the core\'s error text', { reject: 'Le fichier « /x.csv » n\'a pas pu être écrit.' }, 'Le fichier « /x.csv » n\'a pas pu être écrit.'],
  ])('shows %s', async (_, answer, text) => {
    withExportAnswer(answer);
    render(<Stock />);
    fireEvent.click(screen.getByRole('button', { name: 'Exporter CSV' }));
    await waitFor(() => expect(invokeCommand).toHaveBeenCalledWith('exporter_liste', { liste: 'articles' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Exporter CSV' }).disabled).toBe(false));
    expect(document.querySelector('.file-message')?.textContent ?? null).toBe(text);
  });

  it('says the export is under way until the core answers', async () => {
    let answer;
    const records = createFakeCore();
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'exporter_liste'
      ? new Promise((resolve) => { answer = resolve; }) : records.invoke(cmd, args)));
    render(<Stock />);
    fireEvent.click(screen.getByRole('button', { name: 'Exporter CSV' }));
    await waitFor(() => expect(document.querySelector('.file-message')?.textContent).toBe('Export en cours…'));
    answer('/tmp/stock.csv');
    await waitFor(() => expect(document.querySelector('.file-message')?.textContent).toBe('Liste exportée : /tmp/stock.csv'));
  });
});
