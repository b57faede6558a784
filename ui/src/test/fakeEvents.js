// A stand-in for the page's event helpers (bridge/events.js), for update
// tests: it keeps the listeners the page registers, logs every request in
// the order it was made, and lets the test deliver the core's events.
import { vi } from 'vitest';

export const PROCESS_REFUSED = 'The `Process` module is not enabled. You must enable one of its APIs in the allowlist.';

export function createFakeEvents() {
  let listeners = [];
  let nextId = 0;
  const fake = { log: [], failures: {} };

  const register = (event, handler, once) => {
    nextId += 1;
    const id = nextId;
    listeners.push({ id, event, handler, once });
    return () => {
      fake.log.push(['unlisten', event]);
      listeners = listeners.filter((l) => l.id !== id);
      return Promise.resolve(null);
    };
  };
  const request = async (kind, event, make) => {
    fake.log.push([kind, event]);
    if (fake.failures[`${kind} ${event}`]) throw fake.failures[`${kind} ${event}`];
    return make();
  };

  fake.listen = vi.fn((event, handler) => request('listen', event, () => register(event, handler, false)));
  fake.listenOnce = vi.fn((event, handler) => request('listenOnce', event, () => register(event, handler, true)));
  fake.emit = vi.fn((event) => request('emit', event, () => null));
  fake.unlisten = vi.fn(async () => null);
  fake.relaunch = vi.fn(async () => {
    fake.log.push(['relaunch']);
    throw PROCESS_REFUSED;
  });

  /** Delivers an event from the core to the listeners of its name, newest first. */
  fake.deliver = (event, payload = null) => {
    const delivered = { event, windowLabel: null, payload };
    [...listeners].reverse().filter((l) => l.event === event).forEach((l) => {
      if (l.once) listeners = listeners.filter((other) => other !== l);
      delivered.id = l.id;
      l.handler(delivered);
    });
  };
  /** How many listeners of `event` are registered. */
  fake.count = (event) => listeners.filter((l) => l.event === event).length;
  /** The log from the `index`-th request on. */
  fake.since = (index) => fake.log.slice(index);
  fake.reset = () => {
    listeners = [];
    nextId = 0;
    fake.log.length = 0;
    fake.failures = {};
    fake.relaunch.mockClear();
  };
  return fake;
}
