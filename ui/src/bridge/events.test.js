import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { emit, listen, listenOnce, relaunch, unlisten } from './events.js';

// A stand-in for the core's event service behind __CORE_IPC__: it keeps the
// page's listeners as the core's registration script does and delivers
// events by calling their handlers, newest first.
function installFakeEventService() {
  const requests = [];
  const listeners = [];
  let nextId = 100;
  const answer = (id, value) => window[`_${id}`]?.(value);
  window.__CORE_IPC__ = (message) => {
    requests.push(message);
    const { __coreModule: module, message: request = {} } = message;
    if (module !== 'Event') {
      answer(message.error, `The \`${module}\` module is not enabled. You must enable one of its APIs in the allowlist.`);
      return;
    }
    if (request.event.includes(' ')) {
      answer(message.error, 'Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.');
      return;
    }
    if (request.cmd === 'listen') {
      nextId += 1;
      listeners.push({ id: nextId, event: request.event, handler: window[`_${request.handler}`] });
      answer(message.callback, nextId);
    } else if (request.cmd === 'unlisten') {
      const index = listeners.findIndex((l) => l.id === request.eventId);
      if (index >= 0) listeners.splice(index, 1);
      answer(message.callback, null);
    } else {
      answer(message.callback, null);
    }
  };
  const deliver = (event, payload) => {
    const delivered = { event, windowLabel: null, payload };
    [...listeners].reverse().filter((l) => l.event === event).forEach((l) => {
      delivered.id = l.id;
      l.handler(delivered);
    });
  };
  return { requests, listeners, deliver };
}

const callbackProperties = () => Object.keys(window).filter((key) => /^_\d+$/.test(key));

describe('event helpers', () => {
  let core;
  beforeEach(() => {
    core = installFakeEventService();
  });
  afterEach(() => {
    delete window.__CORE_IPC__;
    callbackProperties().forEach((key) => delete window[key]);
  });

  it.each([
    ['emit', () => emit('core://update'), { cmd: 'emit', event: 'core://update', windowLabel: null }],
    ['unlisten', () => unlisten('core://update-status', 7), { cmd: 'unlisten', event: 'core://update-status', eventId: 7 }],
  ])('%s sends the Event request', async (_, call, message) => {
    await expect(call()).resolves.toBeNull();
    expect(core.requests[0]).toMatchObject({ cmd: 'core', __coreModule: 'Event', message });
    expect(core.requests[0].message).toEqual(message);
  });

  it('listen registers a persistent callback and its stop function removes it', async () => {
    const seen = [];
    const stop = await listen('core://update-status', (event) => seen.push(event));
    const request = core.requests[0];
    expect(request.message).toEqual({ cmd: 'listen', event: 'core://update-status', windowLabel: null, handler: request.message.handler });
    core.deliver('core://update-status', { status: 'PENDING', error: null });
    core.deliver('core://update-status', { status: 'UPTODATE', error: null });
    expect(seen.map((e) => e.payload.status)).toEqual(['PENDING', 'UPTODATE']);
    expect(seen[0]).toMatchObject({ event: 'core://update-status', windowLabel: null, id: 101 });

    await stop();
    expect(core.requests.at(-1).message).toEqual({ cmd: 'unlisten', event: 'core://update-status', eventId: 101 });
    expect(`_${request.message.handler}` in window).toBe(false);
    core.deliver('core://update-status', { status: 'DONE', error: null });
    expect(seen).toHaveLength(2);
  });

  it('listenOnce handles the first delivery only and unlistens by the id it carries', async () => {
    const seen = [];
    await listenOnce('core://update-available', (event) => seen.push(event.payload));
    core.deliver('core://update-available', { version: '1.0.2' });
    core.deliver('core://update-available', { version: '1.0.3' });
    expect(seen).toEqual([{ version: '1.0.2' }]);
    expect(core.requests.at(-1).message).toEqual({ cmd: 'unlisten', event: 'core://update-available', eventId: 101 });
    expect(core.listeners).toHaveLength(0);
    expect(callbackProperties()).toEqual([]);
  });

  it('two listeners of one name are both called, newest first', async () => {
    const order = [];
    await listen('core://update-status', (e) => order.push(['first', e.id]));
    await listen('core://update-status', (e) => order.push(['second', e.id]));
    core.deliver('core://update-status', {});
    expect(order).toEqual([['second', 102], ['first', 101]]);
  });

  it('a refused listen rejects with the core text and leaves no callback', async () => {
    await expect(listen('bad name', () => {})).rejects.toMatch(/^Event name must include only/);
    expect(callbackProperties()).toEqual([]);
  });

  it('relaunch asks the Process service, which this program refuses', async () => {
    await expect(relaunch()).rejects.toBe('The `Process` module is not enabled. You must enable one of its APIs in the allowlist.');
    expect(core.requests[0]).toMatchObject({ cmd: 'core', __coreModule: 'Process', message: { cmd: 'relaunch' } });
  });
});
