import { beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { createFakeCore } from '../test/fakeCore.js';
import { App } from './App.jsx';
import { NO_SESSION } from './ProfileMenu.jsx';
import { isoDay } from '../format/format.js';
import { announceUpdate, forgetUpdate, onShowUpdateAsked } from '../update/availableUpdate.js';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn(() => 1) }));

beforeEach(() => {
  invokeCommand.mockImplementation(createFakeCore().invoke);
});

const LINKS = [
  ['Tableau de bord', '/'],
  ['Achats', '/achats'],
  ['Stock', '/stock'],
  ['Comptabilité', '/comptabilite'],
  ['Rapports', '/rapports'],
];
const PAGE_TITLES = {
  '/': 'Tableau de bord',
  '/achats': 'Gestion des achats',
  '/stock': 'Gestion du stock',
  '/comptabilite': 'Comptabilité OHADA',
  '/rapports': 'Rapports et états financiers',
};

function renderAt(path) {
  window.history.replaceState(null, '', path);
  return render(<App />);
}
const sidebar = () => within(document.querySelector('nav.sidebar'));
const main = () => document.querySelector('main.main-content');
const pageTitle = () => main().querySelector('.page-header h2')?.textContent;
const activeLinks = () => [...document.querySelectorAll('.nav-link.active')].map((a) => a.textContent);

describe('frame', () => {
  it('lays out sidebar, header and main area in the fixed order', () => {
    renderAt('/');
    const app = document.querySelector('.app');
    expect([...app.children].map((e) => e.className)).toEqual(['sidebar', 'app-main']);
    expect([...document.querySelector('.app-main').children].map((e) => e.className)).toEqual(['app-header', 'main-content']);
    expect(sidebar().getByRole('heading', { level: 1 }).textContent).toBe('Tamarel');
  });

  it('lists the five routes with their labels, targets and 20 px icons', () => {
    renderAt('/');
    const items = document.querySelectorAll('.nav-menu > li.nav-item > a.nav-link');
    expect([...items].map((a) => [a.textContent, a.getAttribute('href')])).toEqual(LINKS);
    items.forEach((a) => expect(a.querySelector('svg').getAttribute('width')).toBe('20'));
  });

  it.each([
    ['/', ['Tableau de bord'], '/'],
    ['/achats', ['Achats'], '/achats'],
    ['/stock', ['Stock'], '/stock'],
    ['/comptabilite', ['Comptabilité'], '/comptabilite'],
    ['/rapports', ['Rapports'], '/rapports'],
    ['/achats/', [], '/achats'],
    ['/STOCK', [], '/stock'],
  ])('at %s the active links are %j and the page is the one of %s', (path, active, route) => {
    renderAt(path);
    expect(activeLinks()).toEqual(active);
    expect(pageTitle()).toBe(PAGE_TITLES[route]);
  });

  it('leaves the main area empty on an unknown path', () => {
    renderAt('/inconnu');
    expect(main().childElementCount).toBe(0);
    expect(activeLinks()).toEqual([]);
    expect(document.querySelector('.app-header')).not.toBeNull();
  });
});

describe('navigation', () => {
  it('a plain click adds a history entry and swaps the page; the current link replaces it', () => {
    renderAt('/');
    const before = window.history.length;
    fireEvent.click(sidebar().getByText('Achats'));
    expect(window.location.pathname).toBe('/achats');
    expect(window.history.length).toBe(before + 1);
    expect(pageTitle()).toBe('Gestion des achats');
    expect(activeLinks()).toEqual(['Achats']);

    fireEvent.click(sidebar().getByText('Achats'));
    expect(window.history.length).toBe(before + 1);
    expect(window.location.pathname).toBe('/achats');
  });

  it.each([
    ['ctrlKey', { ctrlKey: true }],
    ['metaKey', { metaKey: true }],
    ['shiftKey', { shiftKey: true }],
    ['altKey', { altKey: true }],
    ['middle button', { button: 1 }],
  ])('a click with %s is left to the browser', (_, options) => {
    renderAt('/');
    const link = sidebar().getByText('Stock').closest('a');
    // Runs after the link's own handler; stops jsdom, which cannot load
    // another document, from following the link.
    let handledByPage;
    const stopLoad = (event) => {
      handledByPage = event.defaultPrevented;
      event.preventDefault();
    };
    window.addEventListener('click', stopLoad);
    fireEvent.click(link, options);
    window.removeEventListener('click', stopLoad);
    expect(handledByPage).toBe(false);
    expect(window.location.pathname).toBe('/');
    expect(pageTitle()).toBe('Tableau de bord');
  });

  it('back and forward show the page of the restored path', async () => {
    renderAt('/');
    fireEvent.click(sidebar().getByText('Stock'));
    fireEvent.click(sidebar().getByText('Rapports'));
    expect(pageTitle()).toBe('Rapports et états financiers');
    window.history.back();
    await waitFor(() => expect(pageTitle()).toBe('Gestion du stock'));
    expect(activeLinks()).toEqual(['Stock']);
    window.history.back();
    await waitFor(() => expect(pageTitle()).toBe('Tableau de bord'));
    window.history.forward();
    await waitFor(() => expect(pageTitle()).toBe('Gestion du stock'));
  });

  it('a page comes back afresh, its dialog closed', () => {
    renderAt('/stock');
    fireEvent.click(screen.getByText('Nouvel article'));
    expect(document.querySelector('.modal')).not.toBeNull();
    fireEvent.click(sidebar().getByText('Achats'));
    fireEvent.click(sidebar().getByText('Stock'));
    expect(document.querySelector('.modal')).toBeNull();
  });

  it('opens another page at its top', () => {
    const scrolled = vi.fn();
    HTMLElement.prototype.scrollTo = scrolled;  // jsdom lays nothing out, so it has none
    renderAt('/stock');
    scrolled.mockClear();
    fireEvent.click(sidebar().getByText('Achats'));
    expect(scrolled).toHaveBeenCalledWith(0, 0);
    expect(scrolled.mock.contexts[0]).toBe(main());
    delete HTMLElement.prototype.scrollTo;
  });
});

describe('header', () => {
  const button = (title) => screen.getByTitle(title);

  // The core of the page tests, with the notifications and the copies given.
  const coreWith = ({ notifications = [], copies = [{ nom: `tamarel-${isoDay()}.db` }] } = {}) => {
    const core = createFakeCore();
    invokeCommand.mockClear();
    invokeCommand.mockImplementation((cmd, args) => {
      if (cmd === 'notifications') return Promise.resolve(notifications);
      if (cmd === 'lister_sauvegardes') return copies ? Promise.resolve(copies) : Promise.reject('Refusé');
      return core.invoke(cmd, args);
    });
  };
  const WAITING = [
    { genre: 'brouillards', nombre: 2 },
    { genre: 'stock_bas', nombre: 1 },
    { genre: 'exercice_a_cloturer', annee: 2025 },
  ];
  const badge = () => document.querySelector('.notification-badge')?.textContent ?? null;
  const menuItems = (root = document.querySelector('.notifications-menu')) =>
    [...root.querySelectorAll('.notification-item')].map((item) => [
      item.querySelector('.notification-icon').className,
      item.querySelector('.notification-icon').textContent,
      item.querySelector('.notification-title').textContent,
      item.querySelector('.notification-desc').textContent,
      item.querySelector('.notification-time').textContent,
    ]);

  it('shows the title, the theme, notifications and profile buttons; the badge counts what waits', async () => {
    coreWith({ notifications: WAITING });
    renderAt('/');
    expect(document.querySelector('.app-header .header-title h2').textContent).toBe('Tamarel');
    const actions = document.querySelector('.header-actions');
    expect([...actions.children].map((e) => e.className)).toEqual(['header-icon', 'header-icon-wrapper', 'header-icon-wrapper']);
    expect(button('Profil').className).toBe('header-icon profile-icon');
    await waitFor(() => expect(badge()).toBe('3'));
    fireEvent.click(button('Notifications'));
    expect(badge()).toBe('3');
  });

  it('shows no badge when nothing waits, and says so in the menu', async () => {
    coreWith();
    renderAt('/');
    await waitFor(() => expect(invokeCommand).toHaveBeenCalledWith('lister_sauvegardes'));
    fireEvent.click(button('Notifications'));
    await waitFor(() => expect(invokeCommand.mock.calls.filter(([cmd]) => cmd === 'notifications')).toHaveLength(2));
    expect(badge()).toBeNull();
    const menu = document.querySelector('.header-icon-wrapper .dropdown-menu.notifications-menu');
    expect(menu.querySelector('.dropdown-header h4').textContent).toBe('Notifications');
    expect(menuItems()).toEqual([]);
    expect(menu.querySelector('.notification-none').textContent).toBe("Aucune notification : rien n'attend votre action.");
  });

  it('lists the first notifications; each goes where the user acts', async () => {
    coreWith({ notifications: WAITING, copies: [] });
    renderAt('/');
    await waitFor(() => expect(badge()).toBe('4'));
    fireEvent.click(button('Notifications'));
    expect(menuItems()).toEqual([
      ['notification-icon info', '\u2139\uFE0F', 'Brouillons à valider', '2 pièces en attente de validation', 'Comptabilité'],
      ['notification-icon alert', '\u26A0\uFE0F', 'Stock faible', '1 article sous le seuil minimum', 'Stock'],
      ['notification-icon alert', '\u26A0\uFE0F', 'Sauvegarde à faire', 'Aucune sauvegarde pour le moment', 'Paramètres'],
    ]);
    const footer = document.querySelector('.notifications-menu .dropdown-footer a.dropdown-link');
    expect([footer.textContent, footer.getAttribute('href')]).toEqual(['Voir toutes les notifications', '#']);

    fireEvent.click(screen.getByText('Brouillons à valider'));
    expect(window.location.pathname).toBe('/comptabilite');
    expect(document.querySelector('.notifications-menu')).toBeNull();
    expect(screen.getByRole('tab', { selected: true }).id).toBe('tab-brouillard');

    fireEvent.click(button('Notifications'));
    fireEvent.click(screen.getByText('Stock faible'));
    expect(pageTitle()).toBe('Gestion du stock');

    fireEvent.click(button('Notifications'));
    fireEvent.click(screen.getByText('Sauvegarde à faire'));
    expect(screen.getByRole('dialog', { name: 'Paramètres' })).not.toBeNull();
  });

  it('"Voir toutes les notifications" opens the whole list, which leads on too', async () => {
    coreWith({ notifications: WAITING, copies: [] });
    renderAt('/stock');
    await waitFor(() => expect(badge()).toBe('4'));
    fireEvent.click(button('Notifications'));
    fireEvent.click(screen.getByText('Voir toutes les notifications'));
    expect(document.querySelector('.notifications-menu')).toBeNull();
    const dialog = screen.getByRole('dialog', { name: 'Notifications' });
    expect(menuItems(dialog).map((item) => item[2])).toEqual([
      'Brouillons à valider', 'Stock faible', 'Sauvegarde à faire', 'Exercice 2025 à clôturer',
    ]);
    fireEvent.click(within(dialog).getByText('Exercice 2025 à clôturer'));
    expect(pageTitle()).toBe('Rapports et états financiers');
    expect(screen.queryByRole('dialog', { name: 'Notifications' })).toBeNull();
  });

  it('lists an update the core announced; its entry shows the update card again', async () => {
    coreWith();
    const asked = vi.fn();
    const stop = onShowUpdateAsked(asked);
    renderAt('/');
    act(() => announceUpdate({ version: '1.2.0', notes: '' }));
    await waitFor(() => expect(badge()).toBe('1'));
    fireEvent.click(button('Notifications'));
    fireEvent.click(screen.getByText('Mise à jour disponible'));
    expect(asked).toHaveBeenCalledTimes(1);
    stop();
    forgetUpdate();
  });

  it('reads the notifications again on each page shown, each opening and the window focused again', async () => {
    coreWith();
    renderAt('/');
    const reads = () => invokeCommand.mock.calls.filter(([cmd]) => cmd === 'notifications').length;
    await waitFor(() => expect(reads()).toBe(1));
    coreWith({ notifications: WAITING });
    fireEvent.click(sidebar().getByText('Achats'));
    await waitFor(() => expect(badge()).toBe('3'));
    expect(reads()).toBe(1);
    fireEvent.click(button('Notifications'));
    await waitFor(() => expect(reads()).toBe(2));
    fireEvent.click(button('Notifications'));
    expect(reads()).toBe(2);
    fireEvent.focus(window);
    await waitFor(() => expect(reads()).toBe(3));
  });

  it('the profile entries open the settings; "Déconnexion" says how to leave', () => {
    coreWith();
    renderAt('/');
    fireEvent.click(button('Profil'));
    const menu = document.querySelector('.dropdown-menu.profile-menu');
    expect(menu.querySelector('.dropdown-header.profile-header .profile-avatar svg').getAttribute('width')).toBe('32');
    expect(menu.querySelector('.profile-info h4').textContent).toBe('Administrateur');
    expect([...menu.querySelectorAll('a.dropdown-item')].map((a) => [a.textContent, a.getAttribute('href')]))
      .toEqual([['Mon profil', '#'], ['Paramètres', '#'], ['Préférences', '#']]);
    const logout = menu.querySelector('.dropdown-footer a');
    expect([logout.className, logout.textContent]).toEqual(['dropdown-link danger', 'Déconnexion']);
    fireEvent.click(logout);
    expect(screen.getByRole('status').textContent).toBe(NO_SESSION);
    fireEvent.click(button('Profil'));

    for (const entry of ['Mon profil', 'Paramètres', 'Préférences']) {
      fireEvent.click(button('Profil'));
      fireEvent.click(screen.getByText(entry));
      expect(document.querySelector('.profile-menu')).toBeNull();
      const settings = screen.getByRole('dialog', { name: 'Paramètres' });
      fireEvent.click(within(settings).getByText('Fermer'));
      expect(screen.queryByRole('dialog', { name: 'Paramètres' })).toBeNull();
    }
  });

  it('keeps both drop-downs open together, across pages, until their own button', () => {
    renderAt('/');
    fireEvent.click(button('Notifications'));
    fireEvent.click(button('Profil'));
    expect(document.querySelectorAll('.dropdown-menu')).toHaveLength(2);
    fireEvent.click(main());
    fireEvent.click(sidebar().getByText('Comptabilité'));
    expect(document.querySelectorAll('.dropdown-menu')).toHaveLength(2);
    // jsdom cannot follow the "#" link itself; the page must not react to it.
    const stopLoad = (event) => event.preventDefault();
    window.addEventListener('click', stopLoad);
    fireEvent.click(screen.getByText('Déconnexion'));
    window.removeEventListener('click', stopLoad);
    expect(pageTitle()).toBe('Comptabilité OHADA');
    expect(document.querySelector('.profile-menu')).not.toBeNull();
    fireEvent.click(button('Notifications'));
    expect(document.querySelector('.notifications-menu')).toBeNull();
    expect(document.querySelector('.profile-menu')).not.toBeNull();
  });
});

describe('theme', () => {
  it.each([
    ['no entry', null, false],
    ['an empty entry', '', false],
    ['"false"', 'false', false],
    ['"true"', 'true', true],
    ['an entry that is not JSON', 'sombre', false],
  ])('%s starts %s', (_, stored, dark) => {
    if (stored !== null) window.localStorage.setItem('darkMode', stored);
    renderAt('/');
    expect(document.body.classList.contains('dark-mode')).toBe(dark);
    expect(window.localStorage.getItem('darkMode')).toBe(String(dark));
    const themeButton = screen.getByTitle(dark ? 'Mode clair' : 'Mode sombre');
    expect(themeButton.querySelector('svg').classList.contains(dark ? 'lucide-sun' : 'lucide-moon')).toBe(true);
  });

  it('a click flips the theme and stores the new value, without reloading', () => {
    window.localStorage.setItem('darkMode', 'true');
    renderAt('/stock');
    fireEvent.click(screen.getByTitle('Mode clair'));
    expect(document.body.classList.contains('dark-mode')).toBe(false);
    expect(window.localStorage.getItem('darkMode')).toBe('false');
    expect(screen.getByTitle('Mode sombre')).not.toBeNull();
    fireEvent.click(screen.getByTitle('Mode sombre'));
    expect(document.body.classList.contains('dark-mode')).toBe(true);
    expect(window.localStorage.getItem('darkMode')).toBe('true');
  });
});
