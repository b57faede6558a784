// The foundation under the real executable: the page from the embedded
// table, the window's size limits, and local storage across restarts.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { invoke, launch, tempDir, waitForPage } from './lib/app.mjs';

describe('the page served from the embedded table', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
  });
  after(() => app?.quit());

  test('shows the document with its script and style sheet', async () => {
    const page = await app.driver.executeScript(() => {
      const script = document.querySelector('script[type="module"]');
      const sheet = [...document.styleSheets].find((s) => s.href?.endsWith('.css'));
      return {
        url: location.href,
        title: document.title,
        script: script?.src ?? null,
        rendered: (document.getElementById('root') ?? document.body).childElementCount,
        sheet: sheet?.href ?? null,
        rules: sheet ? sheet.cssRules.length : 0,
      };
    });
    assert.equal(page.url, 'core://localhost/');
    assert.equal(page.title, 'Tamarel');
    assert.match(page.script, /^core:\/\/localhost\/assets\/.+\.js$/);
    assert.ok(page.rendered > 0, 'the script rendered nothing');
    assert.match(page.sheet, /^core:\/\/localhost\/assets\/.+\.css$/);
    assert.ok(page.rules > 0, 'the style sheet is empty or unreadable');
    assert.ok(existsSync(join(app.workdir, 'tamarel.db')), 'no database in the working directory');
    await app.screenshot('foundation-page');
  });

  test('answers a route address and a missing file with the document', async () => {
    const answers = await app.driver.executeAsyncScript((done) => {
      const read = (path) => fetch(path).then(async (r) => ({ status: r.status, type: r.headers.get('content-type'), body: await r.text() }));
      Promise.all([read('/achats'), read('/vite.svg'), read('/')]).then(done, (e) => done(String(e)));
    });
    const [route, icon, root] = answers;
    assert.equal(route.status, 200);
    assert.equal(route.type, 'text/html');
    assert.equal(route.body, root.body);
    assert.equal(icon.type, 'image/svg+xml');
    assert.equal(icon.body, root.body);
  });

  test('opens at 1200 by 800 and cannot shrink below 800 by 600', async () => {
    const inner = () => app.driver.executeScript(() => [window.innerWidth, window.innerHeight]);
    assert.deepEqual(await inner(), [1200, 800]);
    const window = app.driver.manage().window();
    await window.setRect({ width: 400, height: 300 });
    const [width, height] = await inner();
    assert.ok(width >= 800 && height >= 600, `shrunk to ${width}x${height}`);
    await window.setRect({ width: 1400, height: 900 });
    const [grownWidth, grownHeight] = await inner();
    assert.ok(grownWidth >= 1400 && grownHeight >= 900, `grew only to ${grownWidth}x${grownHeight}`);
  });

  test('a page that listens hears the window resize with its new inner size', async () => {
    const handler = await app.driver.executeScript(() => {
      window.__resizes = [];
      return window.__CORE__.transformCallback((e) => window.__resizes.push(e), false);
    });
    const listened = await invoke(app.driver, 'core', {
      __coreModule: 'Event',
      message: { cmd: 'listen', event: 'core://resize', handler },
    });
    assert.equal(typeof listened.ok, 'number', JSON.stringify(listened));
    await app.driver.manage().window().setRect({ width: 1000, height: 700 });
    await app.driver.wait(
      () => app.driver.executeScript(() => window.__resizes.some((e) => e.payload.width === 1000)),
      10000,
      'no core://resize with the new size',
    );
    const last = await app.driver.executeScript(() => window.__resizes.at(-1));
    assert.equal(last.event, 'core://resize');
    assert.equal(last.windowLabel, 'main');
    assert.deepEqual(last.payload, { width: 1000, height: 700 });
  });
});

test('local storage set in one run is there in the next', async () => {
  const dataHome = tempDir('data-restart');
  const first = await launch({ dataHome });
  try {
    await waitForPage(first.driver);
    await first.driver.executeScript(() => localStorage.setItem('e2e-restart-probe', 'kept'));
  } finally {
    await first.quit();
  }
  const second = await launch({ dataHome });
  try {
    await waitForPage(second.driver);
    const value = await second.driver.executeScript(() => localStorage.getItem('e2e-restart-probe'));
    assert.equal(value, 'kept');
  } finally {
    await second.quit();
  }
});
