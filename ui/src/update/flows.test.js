import { beforeEach, describe, expect, it } from 'vitest';
import { createFakeEvents } from '../test/fakeEvents.js';
import { checkForUpdate } from './checkForUpdate.js';
import { installUpdate } from './installUpdate.js';

const AVAILABLE = 'core://update-available';
const STATUS = 'core://update-status';

// Lets the promise callbacks of the helpers run.
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

let events;
beforeEach(() => {
  events = createFakeEvents();
});

describe('checkForUpdate', () => {
  it('sends its three requests in order without waiting for replies', () => {
    checkForUpdate(events);
    expect(events.log).toEqual([
      ['listenOnce', AVAILABLE],
      ['listen', STATUS],
      ['emit', 'core://update'],
    ]);
  });

  it.each([
    ['an update-available event', (e) => e.deliver(AVAILABLE, { version: '1.0.2', date: null, body: 'Notes' }),
      { found: true, manifest: { version: '1.0.2', date: null, body: 'Notes' } }],
    ['an update-available event without payload', (e) => e.deliver(AVAILABLE, null), { found: true, manifest: null }],
    ['the status "UPTODATE"', (e) => e.deliver(STATUS, { status: 'UPTODATE', error: null }), { found: false }],
  ])('settles on %s and removes its listeners', async (_, send, outcome) => {
    const check = checkForUpdate(events);
    await tick();
    send(events);
    await expect(check).resolves.toEqual(outcome);
    await tick();
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([0, 0]);
  });

  it('fails on a status that carries an error, whatever its status', async () => {
    const check = checkForUpdate(events);
    await tick();
    events.deliver(STATUS, { status: 'ERROR', error: 'Network error: timeout' });
    await expect(check).rejects.toBe('Network error: timeout');
    await tick();
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([0, 0]);
  });

  it('ignores other statuses and errors that are empty', async () => {
    const check = checkForUpdate(events);
    let outcome = 'pending';
    check.then((value) => { outcome = value; });
    await tick();
    for (const payload of [{ status: 'PENDING', error: null }, { status: 'DOWNLOADED', error: '' }, { status: 'DONE' }, null]) {
      events.deliver(STATUS, payload);
    }
    await tick();
    expect(outcome).toBe('pending');
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([1, 1]);
    events.deliver(STATUS, { status: 'UPTODATE', error: null });
    await expect(check).resolves.toEqual({ found: false });
  });

  it('settles once: a later event changes nothing', async () => {
    const check = checkForUpdate(events);
    await tick();
    events.deliver(STATUS, { status: 'UPTODATE', error: null });
    events.deliver(STATUS, { status: 'ERROR', error: 'late' });
    await expect(check).resolves.toEqual({ found: false });
  });

  it('fails, instead of hanging, when a request is refused, and leaves no listener', async () => {
    events.failures['emit core://update'] = 'emit refused';
    await expect(checkForUpdate(events)).rejects.toBe('emit refused');
    await tick();
    expect([events.count(AVAILABLE), events.count(STATUS)]).toEqual([0, 0]);
  });
});

describe('installUpdate', () => {
  it('listens to the status, then emits the install request', () => {
    installUpdate(events);
    expect(events.log).toEqual([['listen', STATUS], ['emit', 'core://update-install']]);
  });

  it.each([
    ['"DONE"', { status: 'DONE', error: null }, 'resolves', undefined],
    ['an error', { status: 'ERROR', error: 'The signature verification failed' }, 'rejects', 'The signature verification failed'],
  ])('settles on %s after ignoring progress statuses', async (_, last, outcome, value) => {
    const install = installUpdate(events);
    await tick();
    events.deliver(STATUS, { status: 'PENDING', error: null });
    events.deliver(STATUS, { status: 'DOWNLOADED', error: null });
    events.deliver(STATUS, { status: 'UPTODATE', error: null });
    events.deliver(STATUS, last);
    if (outcome === 'resolves') await expect(install).resolves.toBe(value);
    else await expect(install).rejects.toBe(value);
    await tick();
    expect(events.count(STATUS)).toBe(0);
  });

  it('fails when the listener cannot be registered', async () => {
    events.failures[`listen ${STATUS}`] = 'listen refused';
    await expect(installUpdate(events)).rejects.toBe('listen refused');
  });
});
