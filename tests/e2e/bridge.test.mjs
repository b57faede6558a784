// The command bridge in the real application: commands from the page, their
// errors, messages without the key or from a foreign frame, large results,
// records across a restart, and the round-trip time of one call.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { invoke, launch, tempDir, waitForPage } from './lib/app.mjs';
import { mean, percentile, roundTripTimes } from './lib/roundTrip.mjs';

const article = (code, extra = {}) => ({
  code,
  nom: 'Riz parfumé 25kg',
  quantite: 12,
  seuil_min: 3,
  prix_unitaire: 1500,
  categorie: 'Alimentation',
  ...extra,
});

describe('commands from the page', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
  });
  after(() => app?.quit());

  test('get_articles resolves with an array, add then list gives the new item with id 1', async () => {
    assert.deepEqual(await invoke(app.driver, 'get_articles'), { ok: [] });
    assert.deepEqual(await invoke(app.driver, 'add_article', { article: article('A-1') }), {
      ok: 'Article ajouté avec succès',
    });
    const listed = await invoke(app.driver, 'get_articles');
    assert.deepEqual(listed.ok, [{ id: 1, ...article('A-1') }]);
    assert.deepEqual(await invoke(app.driver, 'add_article', { article: article('A-1') }), {
      error: 'UNIQUE constraint failed: articles.code',
    });
  });

  test('argument errors, unknown commands and plug-in routes reject with their texts', async () => {
    const cases = [
      ['add_article', {}, 'invalid args `article` for command `add_article`: command add_article missing required key article'],
      ['add_article', { article: article('Q', { quantite: 2.5 }) },
        'invalid args `article` for command `add_article`: invalid type: floating point `2.5`, expected i32'],
      ['get_clients', {}, 'command get_clients not found'],
      ['plugin:name|x', {}, 'plugin name not found'],
    ];
    for (const [cmd, args, text] of cases) {
      assert.deepEqual(await invoke(app.driver, cmd, args), { error: text }, cmd);
    }
  });

  test('a message without the invoke key never settles', async () => {
    const outcome = await app.driver.executeAsyncScript((done) => {
      const ok = window.__CORE__.transformCallback(() => done('answered'), true);
      const error = window.__CORE__.transformCallback(() => done('answered'), true);
      window.ipc.postMessage(JSON.stringify({ cmd: 'get_articles', callback: ok, error }));
      setTimeout(() => done('pending'), 1500);
    });
    assert.equal(outcome, 'pending');
  });

  test('an unreadable message shows a console error and calls no callback', async () => {
    const outcome = await app.driver.executeAsyncScript((done) => {
      const errors = [];
      const original = console.error;
      console.error = (m) => errors.push(String(m));
      const ok = window.__CORE__.transformCallback(() => errors.push('called'), true);
      const error = window.__CORE__.transformCallback(() => errors.push('called'), true);
      window.__CORE_IPC__({ cmd: 'get_articles', callback: String(ok), error });
      setTimeout(() => {
        console.error = original;
        done(errors);
      }, 1000);
    });
    // The page's own update check may log its failure meanwhile: keep only
    // what this message caused.
    const caused = outcome.filter((m) => m === 'called' || m.startsWith('JSON error'));
    assert.equal(caused.length, 1, JSON.stringify(outcome));
    assert.match(caused[0], /^JSON error: invalid type: string "\d+"/);
  });

  test('after a callback ran, neither property of the pair remains', async () => {
    const left = await app.driver.executeAsyncScript((done) => {
      // The pair as the page's invokeCommand builds it.
      let ok;
      let error;
      const finish = () => setTimeout(() => done([`_${ok}` in window, `_${error}` in window]), 0);
      ok = window.__CORE__.transformCallback(() => { delete window[`_${error}`]; finish(); }, true);
      error = window.__CORE__.transformCallback(() => { delete window[`_${ok}`]; finish(); }, true);
      window.__CORE_IPC__({ cmd: 'get_achats', callback: ok, error });
    });
    assert.deepEqual(left, [false, false]);
  });

  test('the page cannot read the invoke key', async () => {
    const found = await app.driver.executeScript(() => {
      const seen = [];
      const message = { cmd: '__probe', callback: 1, error: 2 };
      window.__CORE_IPC__(message);
      seen.push(message.__CORE_INVOKE_KEY__ ?? null);
      seen.push(window.__CORE_IPC__.toString());
      const d = Object.getOwnPropertyDescriptor(window, '__CORE_IPC__');
      return { seen, writable: d.writable, configurable: d.configurable, frozen: Object.isFrozen(window.__CORE_IPC__) };
    });
    assert.equal(found.seen[0], null);
    assert.match(found.seen[1], /\[native code\]/);
    assert.equal(found.writable, false);
    assert.equal(found.configurable, false);
    assert.equal(found.frozen, true);
  });

  test('a foreign-origin frame cannot run any command', async () => {
    const report = await app.driver.executeAsyncScript((done) => {
      window.addEventListener('message', (e) => done(e.data), { once: true });
      const frame = document.createElement('iframe');
      // An opaque origin: not ours, though it sees the message handler too.
      frame.src = 'data:text/html,' + encodeURIComponent(`<script>
        const report = { ipc: typeof window.__CORE_IPC__, handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc) };
        try { report.parent = typeof parent.__CORE_IPC__; } catch (e) { report.parent = 'blocked'; }
        const add = { cmd: 'add_article', callback: 1, error: 2,
          article: { code: 'FRAME', nom: 'x', quantite: 1, seuil_min: 1, prix_unitaire: 1, categorie: 'x' } };
        if (report.handler) {
          window.webkit.messageHandlers.ipc.postMessage(JSON.stringify(add));
          window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({ ...add, __CORE_INVOKE_KEY__: '00000000000000000000' }));
        }
        parent.postMessage(report, '*');
      </script>`);
      document.body.appendChild(frame);
    });
    assert.equal(report.ipc, 'undefined');
    assert.equal(report.parent, 'blocked');
    await sleep(500);
    const listed = await invoke(app.driver, 'get_articles');
    assert.ok(!listed.ok.some((a) => a.code === 'FRAME'), 'the frame added an article');
  });

  test('a result above 10,240 bytes arrives equal to the rows added', async () => {
    const added = [];
    for (let i = 0; i < 60; i += 1) {
      const row = article(`BIG-${i}`, { nom: `Article « ${i} » l'épicerie \\ "quoted" ${'x'.repeat(150)}` });
      added.push(row);
      assert.ok((await invoke(app.driver, 'add_article', { article: row })).ok);
    }
    const listed = await invoke(app.driver, 'get_articles');
    assert.ok(JSON.stringify(listed.ok).length > 10240);
    const big = listed.ok.filter((a) => a.code.startsWith('BIG-')).map(({ id, ...rest }) => rest);
    assert.deepEqual(big, added);
  });

  test('round trip of one small call beside a bare echo through script evaluation', async (t) => {
    const times = await roundTripTimes(app.driver, 1000);
    const summary = (values) => ({ mean: mean(values), median: percentile(values, 0.5), p99: percentile(values, 0.99) });
    const figures = { bridge: summary(times.bridge), bare: summary(times.bare) };
    const line = ({ mean, median, p99 }) => `mean ${mean.toFixed(3)} ms, median ${median.toFixed(3)} ms, p99 ${p99.toFixed(3)} ms`;
    t.diagnostic(`get_achats round trip over 1,000 calls: ${line(figures.bridge)}`);
    t.diagnostic(`bare echo over 1,000 posts: ${line(figures.bare)}`);
    console.log(JSON.stringify({ roundTrip: figures }));
  });
});

test('a record added before the window closed is there after a restart', async () => {
  const workdir = tempDir('restart-work');
  const dataHome = tempDir('restart-data');
  const first = await launch({ workdir, dataHome });
  try {
    await waitForPage(first.driver);
    assert.ok((await invoke(first.driver, 'add_ecriture', {
      ecriture: { date: '2024-03-01', compte: '601', libelle: 'Achat riz', debit: 15000, credit: 0, piece: 'F-1' },
    })).ok);
  } finally {
    await first.quit();
  }
  const second = await launch({ workdir, dataHome });
  try {
    await waitForPage(second.driver);
    const listed = await invoke(second.driver, 'get_ecritures');
    assert.deepEqual(listed.ok, [
      { id: 1, date: '2024-03-01', compte: '601', libelle: 'Achat riz', debit: 15000.0, credit: 0.0, piece: 'F-1' },
    ]);
  } finally {
    await second.quit();
  }
});
