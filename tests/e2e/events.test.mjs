// The event channel and page services in the real application: page
// listeners, page and core emits, reloads, and the refused Process service.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { invoke, launch, waitForPage } from './lib/app.mjs';

// A page-service request, as the page sends it.
const service = (driver, module, message) => invoke(driver, 'core', { __coreModule: module, message });

// Installs a persistent page callback that records every event it receives
// in window.__heard[name] (the test's own global), and listens with it.
async function listen(driver, name, event, windowLabel) {
  const handler = await driver.executeScript((name) => {
    window.__heard ??= {};
    window.__heard[name] = [];
    return window.__CORE__.transformCallback((e) => {
      window.__heard[name].push({ id: e.id, event: e.event, windowLabel: e.windowLabel, payload: e.payload });
      (window.__calls ??= []).push({ name, id: e.id, object: e });
    }, false);
  }, name);
  const message = { cmd: 'listen', event, handler };
  if (windowLabel !== undefined) message.windowLabel = windowLabel;
  const answer = await service(driver, 'Event', message);
  assert.equal(typeof answer.ok, 'number', JSON.stringify(answer));
  return answer.ok;
}

// What the recorder `name` heard so far.
const heard = (driver, name) => driver.executeScript((name) => window.__heard?.[name] ?? [], name);

async function waitUntilHeard(driver, name, count, limitMs = 20000) {
  await driver.wait(async () => (await heard(driver, name)).length >= count, limitMs, `${name} heard fewer than ${count}`);
  return heard(driver, name);
}

describe('the event channel', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
  });
  after(() => app?.quit());

  test('a core emit reaches a listener with windowLabel null and the listener id', async () => {
    const id = await listen(app.driver, 'status', 'core://update-status');
    // The page's update request makes the core check and report a status;
    // the update server of a test build is unreachable, so it reports ERROR.
    assert.deepEqual(await service(app.driver, 'Event', { cmd: 'emit', event: 'core://update' }), { ok: null });
    const [event] = await waitUntilHeard(app.driver, 'status', 1);
    assert.equal(event.event, 'core://update-status');
    assert.equal(event.windowLabel, null);
    assert.equal(event.id, id);
    assert.ok(['ERROR', 'UPTODATE'].includes(event.payload.status), JSON.stringify(event.payload));
  });

  test('two listeners are called newest first with one event object', async () => {
    const first = await listen(app.driver, 'older', 'e2e-order');
    const second = await listen(app.driver, 'newer', 'e2e-order');
    assert.deepEqual(await service(app.driver, 'Event', { cmd: 'emit', event: 'e2e-order', payload: { n: 1 } }), { ok: null });
    await waitUntilHeard(app.driver, 'older', 1);
    const order = await app.driver.executeScript(() => {
      const calls = window.__calls.filter((c) => c.object.event === 'e2e-order');
      return { names: calls.map((c) => [c.name, c.id]), same: calls[0].object === calls[1].object };
    });
    assert.deepEqual(order.names, [['newer', second], ['older', first]]);
    assert.equal(order.same, true);
    const [event] = await heard(app.driver, 'older');
    assert.deepEqual(event, { id: first, event: 'e2e-order', windowLabel: 'main', payload: { n: 1 } });
  });

  test('a handler that unlistens itself by its id is not called again', async () => {
    const handler = await app.driver.executeScript(() => {
      window.__selfCalls = 0;
      return window.__CORE__.transformCallback((e) => {
        window.__selfCalls += 1;
        window.__CORE_IPC__({ cmd: 'core', callback: 0, error: 0, __coreModule: 'Event',
          message: { cmd: 'unlisten', event: e.event, eventId: e.id } });
      }, false);
    });
    assert.equal(typeof (await service(app.driver, 'Event', { cmd: 'listen', event: 'e2e-self', handler })).ok, 'number');
    await service(app.driver, 'Event', { cmd: 'emit', event: 'e2e-self' });
    await app.driver.wait(() => app.driver.executeScript(() => window.__selfCalls === 1), 5000);
    await service(app.driver, 'Event', { cmd: 'emit', event: 'e2e-self' });
    await service(app.driver, 'Event', { cmd: 'emit', event: 'e2e-self' });
    assert.equal(await app.driver.executeScript(() => window.__selfCalls), 1);
  });

  test('an emit without payload gives null; a label "main" listener hears core emits and main', async () => {
    await listen(app.driver, 'any', 'e2e-payload');
    await listen(app.driver, 'mainOnly', 'e2e-payload', 'main');
    await listen(app.driver, 'otherOnly', 'e2e-payload', 'other');
    await service(app.driver, 'Event', { cmd: 'emit', event: 'e2e-payload' });
    const [event] = await waitUntilHeard(app.driver, 'any', 1);
    assert.equal(event.payload, null);
    assert.equal((await heard(app.driver, 'mainOnly')).length, 1);
    assert.equal((await heard(app.driver, 'otherOnly')).length, 0);

    await listen(app.driver, 'mainStatus', 'core://update-status', 'main');
    await service(app.driver, 'Event', { cmd: 'emit', event: 'core://update' });
    const [status] = await waitUntilHeard(app.driver, 'mainStatus', 1);
    assert.equal(status.windowLabel, null);
  });

  test('invalid names are refused, Unicode names accepted', async () => {
    const refused = 'Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.';
    for (const event of ['a b', 'a.b', "l'update"]) {
      assert.deepEqual(await service(app.driver, 'Event', { cmd: 'emit', event }), { error: refused }, event);
    }
    for (const event of ['core://update-available', 'обновление', '']) {
      assert.deepEqual(await service(app.driver, 'Event', { cmd: 'emit', event }), { ok: null }, event);
    }
  });

  test('after a reload the old listeners are gone and a new listen works', async () => {
    await listen(app.driver, 'beforeReload', 'e2e-reload');
    await app.driver.navigate().refresh();
    await waitForPage(app.driver);
    assert.equal(await app.driver.executeScript(() => window.__heard === undefined), true);
    await listen(app.driver, 'afterReload', 'e2e-reload');
    await service(app.driver, 'Event', { cmd: 'emit', event: 'e2e-reload', payload: 'x' });
    const events = await waitUntilHeard(app.driver, 'afterReload', 1);
    assert.equal(events.length, 1);
    assert.equal(events[0].payload, 'x');
  });

  test('"Process" "relaunch" rejects naming Process and the application keeps running', async () => {
    assert.deepEqual(await service(app.driver, 'Process', { cmd: 'relaunch' }), {
      error: 'The `Process` module is not enabled. You must enable one of its APIs in the allowlist.',
    });
    assert.deepEqual(await service(app.driver, 'App', { cmd: 'getAppName' }), { ok: 'Tamarel' });
    assert.deepEqual(await service(app.driver, 'Notification', { cmd: 'requestPermission' }), { ok: 'denied' });
    assert.equal((await service(app.driver, 'Window', { cmd: 'innerSize' })).ok.width > 0, true);
    assert.match((await service(app.driver, 'Window', { cmd: 'close' })).error, /^window > close API not in the allowlist/);
    assert.match((await service(app.driver, 'Shell', { cmd: 'open', target: 'file:///etc/passwd' })).error, /open scope/);
  });
});
