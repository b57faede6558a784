import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/preact';
import * as events from '../bridge/events.js';
import { PROCESS_REFUSED } from '../test/fakeEvents.js';
import { UpdateNotification } from './UpdateNotification.jsx';

vi.mock('../bridge/events.js', async () => {
  const { createFakeEvents } = await import('../test/fakeEvents.js');
  return createFakeEvents();
});

const AVAILABLE = 'core://update-available';
const STATUS = 'core://update-status';
const PROGRESS = 'core://update-download-progress';
const HOUR = 3600000;
const MANIFEST = { version: '1.0.2', date: '2026-05-01 10:00:00.0 +00:00:00', body: 'Corrections du journal' };

let consoleError;
beforeEach(() => {
  events.reset();
  vi.useFakeTimers();
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  consoleError.mockRestore();
});

// Runs the timers up to `ms` from now and lets every promise settle.
const advance = (ms) => act(() => vi.advanceTimersByTimeAsync(ms));
const deliver = (event, payload) => act(async () => {
  events.deliver(event, payload);
  await vi.advanceTimersByTimeAsync(0);
});
const checks = () => events.log.filter(([kind, name]) => kind === 'emit' && name === 'core://update').length;
const card = () => document.querySelector('.update-notification-overlay > .update-notification');
const installButton = () => document.querySelector('.update-btn-primary');
const laterButton = () => screen.queryByText('Plus tard');

async function mountWithCardShown(manifest = MANIFEST) {
  render(<UpdateNotification />);
  await advance(3000);
  await deliver(AVAILABLE, manifest);
}

describe('schedule', () => {
  it('checks 3 s after mounting, then every hour', async () => {
    render(<UpdateNotification />);
    await advance(2999);
    expect(checks()).toBe(0);
    await advance(1);
    expect(checks()).toBe(1);
    await advance(HOUR - 3000);
    expect(checks()).toBe(2);
    await advance(HOUR);
    expect(checks()).toBe(3);
  });

  it('sends each check as the three requests in order', async () => {
    render(<UpdateNotification />);
    await advance(0);
    const start = events.log.length;
    await advance(3000);
    expect(events.since(start)).toEqual([['listenOnce', AVAILABLE], ['listen', STATUS], ['emit', 'core://update']]);
  });

  it('stops checking once unmounted', async () => {
    const { unmount } = render(<UpdateNotification />);
    unmount();
    await advance(2 * HOUR);
    expect(checks()).toBe(0);
  });
});

describe('check outcomes', () => {
  it('shows nothing before an update is found', async () => {
    const { container } = render(<UpdateNotification />);
    await advance(3000);
    expect(container.innerHTML).toBe('');
  });

  it('shows the card for an update, then removes the check listeners', async () => {
    await mountWithCardShown();
    expect(card().querySelector('.update-version').textContent).toBe('Version 1.0.2');
    expect(card().querySelector('.update-notes').textContent).toBe('Corrections du journal');
    // The page keeps one status listener of its own, for the download's progress.
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([0, 1]);
  });

  it.each([['empty', ''], ['missing', undefined]])('gives default notes when they are %s', async (_, body) => {
    await mountWithCardShown({ version: '1.0.3', body });
    expect(card().querySelector('.update-notes').textContent).toBe('Nouvelles fonctionnalités et améliorations');
  });

  it('changes nothing for an update-available event without payload', async () => {
    render(<UpdateNotification />);
    await advance(3000);
    await deliver(AVAILABLE, null);
    expect(card()).toBeNull();
  });

  it('"UPTODATE" shows nothing and removes the check listeners', async () => {
    render(<UpdateNotification />);
    await advance(3000);
    await deliver(STATUS, { status: 'UPTODATE', error: null });
    expect(card()).toBeNull();
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([0, 1]);
  });

  it('logs a failed check on the console only', async () => {
    render(<UpdateNotification />);
    await advance(3000);
    await deliver(STATUS, { status: 'ERROR', error: 'Network error: refused' });
    expect(consoleError).toHaveBeenCalledWith('Erreur lors de la vérification des mises à jour:', 'Network error: refused');
    expect(card()).toBeNull();
    expect(document.querySelector('.update-banner, .message-box')).toBeNull();
  });

  it('ignores other statuses while a check waits', async () => {
    render(<UpdateNotification />);
    await advance(3000);
    await deliver(STATUS, { status: 'DOWNLOADED', error: null });
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([1, 2]);
  });

  it('a dismissed card comes back at the next check that finds the update', async () => {
    await mountWithCardShown();
    fireEvent.click(laterButton());
    expect(card()).toBeNull();
    await advance(HOUR);
    await deliver(STATUS, { status: 'UPTODATE', error: null });
    expect(card()).toBeNull();
    await advance(HOUR);
    await deliver(AVAILABLE, MANIFEST);
    expect(card()).not.toBeNull();
  });

  it('"UPTODATE" after a found update leaves the card as it was', async () => {
    await mountWithCardShown();
    await advance(HOUR);
    await deliver(STATUS, { status: 'UPTODATE', error: null });
    expect(card().querySelector('.update-version').textContent).toBe('Version 1.0.2');
  });
});

describe('card', () => {
  it('holds the close button, icon, texts, buttons and footnote', async () => {
    await mountWithCardShown();
    const close = card().children[0];
    expect([close.className, close.title]).toEqual(['update-close-btn', 'Fermer']);
    expect(close.querySelector('svg').getAttribute('width')).toBe('20');
    const icon = card().querySelector('.update-icon svg');
    expect([icon.getAttribute('width'), icon.getAttribute('viewBox'), icon.getAttribute('fill'), icon.getAttribute('stroke-width')])
      .toEqual(['48', '0 0 24 24', 'none', '2']);
    expect([...icon.querySelectorAll('path')].map((p) => p.getAttribute('d')))
      .toEqual(['M21 12a9 9 0 1 1-9-9c2.52 0 4.93 1 6.74 2.74L21 8', 'M21 3v5h-5']);
    expect(card().querySelector('.update-content h3').textContent).toBe('\u{1F389} Nouvelle version disponible !');
    expect(installButton().className).toBe('update-btn update-btn-primary');
    expect(installButton().textContent).toBe('Installer maintenant');
    expect(installButton().querySelector('polyline').getAttribute('points')).toBe('7 10 12 15 17 10');
    expect(laterButton().className).toBe('update-btn update-btn-secondary');
    expect(card().querySelector('.update-info').textContent).toBe("L'application redémarrera automatiquement après l'installation");
  });

  it('stays on a click of its overlay; the close button hides it', async () => {
    await mountWithCardShown();
    fireEvent.click(document.querySelector('.update-notification-overlay'));
    expect(card()).not.toBeNull();
    fireEvent.click(screen.getByTitle('Fermer'));
    expect(card()).toBeNull();
  });
});

describe('installation', () => {
  it('shows the spinner, disables both buttons and asks the core to install', async () => {
    await mountWithCardShown();
    const start = events.log.length;
    fireEvent.click(installButton());
    await advance(0);
    expect(events.since(start)).toEqual([['listen', STATUS], ['emit', 'core://update-install']]);
    expect(installButton().querySelector('.update-spinner')).not.toBeNull();
    expect(installButton().textContent).toBe('Installation en cours...');
    expect([installButton().disabled, laterButton().disabled]).toEqual([true, true]);
    fireEvent.click(screen.getByTitle('Fermer'));
    expect(card()).toBeNull();
  });

  it('shows how far the download is in the card', async () => {
    await mountWithCardShown();
    fireEvent.click(installButton());
    await advance(0);
    await deliver(STATUS, { status: 'PENDING', error: null });
    await deliver(PROGRESS, { chunkLength: 250, contentLength: 1000 });
    expect(card().querySelector('.update-progress-text').textContent).toBe('25 %');
    expect(card().querySelector('.update-progress-fill').style.width).toBe('25%');
    expect(document.querySelector('.update-banner')).toBeNull();
  });

  it('shows the size received when the package size is unknown', async () => {
    await mountWithCardShown();
    fireEvent.click(installButton());
    await advance(0);
    await deliver(PROGRESS, { chunkLength: 2048, contentLength: null });
    expect(card().querySelector('.update-progress-text').textContent).toMatch(/^2 Ko reçus$/);
    expect(card().querySelector('.update-progress-bar')).toBeNull();
  });

  it.each([
    ['a failed installation', { status: 'ERROR', error: 'Network error: reset' }, 'Network error: reset', 0],
    ['a refused relaunch after "DONE"', { status: 'DONE', error: null }, PROCESS_REFUSED, 1],
  ])('%s is logged, shown in a modal message, and the buttons work again', async (_, last, logged, relaunches) => {
    await mountWithCardShown();
    fireEvent.click(installButton());
    await advance(0);
    await deliver(STATUS, { status: 'PENDING', error: null });
    await deliver(STATUS, last);
    expect(events.relaunch).toHaveBeenCalledTimes(relaunches);
    expect(consoleError).toHaveBeenCalledWith('Erreur lors de la mise à jour:', logged);
    const box = screen.getByRole('alertdialog');
    expect(box.querySelector('p').textContent).toBe('Erreur lors de la mise à jour. Veuillez réessayer plus tard.');
    expect([installButton().disabled, laterButton().disabled]).toEqual([false, false]);
    expect(installButton().textContent).toBe('Installer maintenant');
    expect(document.querySelector('.update-banner')).toBeNull();
    await advance(60000);
    expect(screen.getByRole('alertdialog')).not.toBeNull();
    fireEvent.click(screen.getByText('OK'));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(card()).not.toBeNull();
  });
});

describe('banner for a download without a card', () => {
  it('follows a download the core started on its own, and can be closed after an error', async () => {
    render(<UpdateNotification />);
    await advance(0);
    await deliver(PROGRESS, { chunkLength: 600, contentLength: 1000 });
    const banner = document.querySelector('.update-banner');
    expect(banner.querySelector('.update-banner-title').textContent).toBe('Téléchargement de la mise à jour...');
    expect(banner.querySelector('.update-progress-text').textContent).toBe('60 %');
    expect(banner.querySelector('.update-banner-close')).toBeNull();
    expect(document.querySelector('.update-notification-overlay')).toBeNull();

    await deliver(STATUS, { status: 'ERROR', error: 'The signature verification failed' });
    expect(document.querySelector('.update-banner-title').textContent)
      .toBe('Erreur lors de la mise à jour : The signature verification failed');
    fireEvent.click(document.querySelector('.update-banner-close'));
    expect(document.querySelector('.update-banner')).toBeNull();
  });

  it('takes over when the card is closed during an installation', async () => {
    await mountWithCardShown();
    fireEvent.click(installButton());
    await advance(0);
    fireEvent.click(screen.getByTitle('Fermer'));
    await deliver(STATUS, { status: 'PENDING', error: null });
    await deliver(PROGRESS, { chunkLength: 100, contentLength: 400 });
    expect(document.querySelector('.update-banner .update-progress-text').textContent).toBe('25 %');
  });
});
