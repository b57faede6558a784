import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { createFakeCore } from '../test/fakeCore.js';
import { App } from './App.jsx';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn(() => 1) }));

const COPIES = [
  { nom: 'tamarel-2026-12-15.db', taille: 24576 },
  { nom: 'tamarel-2026-12-14.db', taille: 900 },
];

// A core whose file commands answer from `answers` (a value, or { reject }).
function coreWith(answers) {
  const records = createFakeCore();
  invokeCommand.mockImplementation(async (cmd, args) => {
    if (cmd in answers) {
      const answer = answers[cmd];
      if (answer && answer.reject) throw answer.reject;
      return answer;
    }
    return records.invoke(cmd, args);
  });
}

function openSettings(path = '/stock') {
  window.history.replaceState(null, '', path);
  render(<App />);
  fireEvent.click(screen.getByTitle('Profil'));
  fireEvent.click(screen.getByText('Paramètres'));
  return within(screen.getByRole('dialog', { name: 'Paramètres' }));
}

const commandsCalled = () => invokeCommand.mock.calls.map(([cmd]) => cmd);

describe('settings dialog', { timeout: 20000 }, () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it('opens from "Paramètres" over the current page, without a route of its own, and closes', async () => {
    coreWith({ lister_sauvegardes: COPIES });
    const dialog = openSettings('/stock');
    expect(window.location.pathname).toBe('/stock');
    expect(window.location.hash).toBe('');
    expect(document.querySelector('.page-header h2').textContent).toBe('Gestion du stock');
    expect(document.querySelector('.profile-menu')).toBeNull();
    expect(dialog.getByRole('heading', { level: 3 }).textContent).toBe('Paramètres');
    expect(dialog.getByRole('button', { name: 'Sauvegarder' })).toBeTruthy();
    expect(dialog.getByRole('button', { name: 'Restaurer' })).toBeTruthy();
    await waitFor(() => expect(document.querySelectorAll('.backup-list li')).toHaveLength(2));
    expect([...document.querySelectorAll('.backup-list li')].map((li) => li.textContent))
      .toEqual(['tamarel-2026-12-15.db24 Ko', 'tamarel-2026-12-14.db900 o']);
    fireEvent.click(dialog.getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('leaves the profile menu\'s entries, links and texts as they were', () => {
    coreWith({ lister_sauvegardes: [] });
    window.history.replaceState(null, '', '/');
    render(<App />);
    fireEvent.click(screen.getByTitle('Profil'));
    const menu = document.querySelector('.dropdown-menu.profile-menu');
    expect([...menu.querySelectorAll('a.dropdown-item')].map((a) => [a.textContent, a.getAttribute('href'), a.className]))
      .toEqual([['Mon profil', '#', 'dropdown-item'], ['Paramètres', '#', 'dropdown-item'], ['Préférences', '#', 'dropdown-item']]);
    expect(menu.querySelector('.dropdown-footer a').textContent).toBe('Déconnexion');
  });

  it.each([
    ['a saved copy', '/home/awa/tamarel-2026-12-15.db', 'Sauvegarde enregistrée : /home/awa/tamarel-2026-12-15.db', 'status'],
    ['a cancelled dialog', null, null, null],
    ['a failure', { reject: 'La copie de la base n\'a pas pu être écrite : disk I/O error.' },
      'La copie de la base n\'a pas pu être écrite : disk I/O error.', 'alert'],
  ])('"Sauvegarder" reports %s', async (_, answer, text, role) => {
    coreWith({ lister_sauvegardes: [], sauvegarder_base: answer });
    const dialog = openSettings();
    fireEvent.click(dialog.getByRole('button', { name: 'Sauvegarder' }));
    await waitFor(() => expect(commandsCalled().filter((c) => c === 'lister_sauvegardes')).toHaveLength(2));
    expect(commandsCalled()).toContain('sauvegarder_base');
    expect(document.querySelector('.file-message')?.textContent ?? null).toBe(text);
    if (role) expect(dialog.getByRole(role).textContent).toBe(text);
  });

  it('"Restaurer" shows a refusal and does not reload the page', async () => {
    const refusal = 'Cette sauvegarde est endommagée (contrôle d\'intégrité en échec) : la restauration est annulée, vos données sont inchangées.';
    coreWith({ lister_sauvegardes: [], restaurer_base: { reject: refusal } });
    const dialog = openSettings();
    fireEvent.click(dialog.getByRole('button', { name: 'Restaurer' }));
    await waitFor(() => expect(dialog.getByRole('alert').textContent).toBe(refusal));
    expect(dialog.getByRole('button', { name: 'Restaurer' }).disabled).toBe(false);
  });

  it('shows the result of the latest action only', async () => {
    coreWith({ lister_sauvegardes: [], sauvegarder_base: '/tmp/a.db', restaurer_base: { reject: 'Refusé' } });
    const dialog = openSettings();
    fireEvent.click(dialog.getByRole('button', { name: 'Sauvegarder' }));
    await waitFor(() => expect(dialog.getByRole('status').textContent).toBe('Sauvegarde enregistrée : /tmp/a.db'));
    fireEvent.click(dialog.getByRole('button', { name: 'Restaurer' }));
    await waitFor(() => expect(dialog.getByRole('alert').textContent).toBe('Refusé'));
    expect(document.querySelectorAll('.file-message')).toHaveLength(1);
  });

  it.each([
    ['Sauvegarder', 'sauvegarder_base', 'Sauvegarde en cours…'],
    ['Restaurer', 'restaurer_base', 'Restauration en cours…'],
  ])('"%s" says the work is under way until the core answers', async (button, command, progress) => {
    let answer;
    coreWith({ lister_sauvegardes: [] });
    const records = invokeCommand.getMockImplementation();
    invokeCommand.mockImplementation((cmd, args) => (cmd === command
      ? new Promise((resolve, reject) => { answer = reject; }) : records(cmd, args)));
    const dialog = openSettings();
    fireEvent.click(dialog.getByRole('button', { name: button }));
    await waitFor(() => expect(dialog.getByRole('status').textContent).toBe(progress));
    answer('Refusé');
    await waitFor(() => expect(dialog.getByRole('alert').textContent).toBe('Refusé'));
    expect(dialog.queryByRole('status')).toBeNull();
  });

  it('keeps both buttons disabled while a dialog is up, so a second click starts nothing', async () => {
    let answer;
    coreWith({ lister_sauvegardes: [] });
    const records = invokeCommand.getMockImplementation();
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'sauvegarder_base'
      ? new Promise((resolve) => { answer = resolve; }) : records(cmd, args)));
    const dialog = openSettings();
    fireEvent.click(dialog.getByRole('button', { name: 'Sauvegarder' }));
    await waitFor(() => expect(dialog.getByRole('button', { name: 'Restaurer' }).disabled).toBe(true));
    fireEvent.click(dialog.getByRole('button', { name: 'Sauvegarder' }));
    expect(commandsCalled().filter((c) => c === 'sauvegarder_base')).toHaveLength(1);
    answer(null);
    await waitFor(() => expect(dialog.getByRole('button', { name: 'Sauvegarder' }).disabled).toBe(false));
  });
});
