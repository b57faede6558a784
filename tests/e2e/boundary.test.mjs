// The page's boundary in the real application, tried as an attacker would:
// hooks that wait for the invoke key, navigations away from the page, a
// foreign frame with whatever key it could get, downloads, a "__proto__"
// member, and an update server that never stops talking or redirects down to
// plain HTTP. Every outside server here listens on 127.0.0.1.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage } from './lib/app.mjs';
import { listenOnLoopback, manifestEnvironment, updateDeployment } from './lib/updateDeployment.mjs';

const BUILD = dirname(resolve(process.env.TAMAREL_BINARY ?? 'build/tamarel'));

/** A loopback HTTP server answering with `route(request, response)`; it records the paths asked. */
async function startHttp(route) {
  const server = createHttpServer((request, response) => {
    server.paths.push(request.url);
    route(request, response);
  });
  server.paths = [];
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  server.origin = `http://127.0.0.1:${server.address().port}`;
  server.stop = () => {
    server.closeAllConnections();
    return new Promise((done) => server.close(done));
  };
  return server;
}

/** Every file below `folder`, as relative paths. */
const filesBelow = (folder) => readdirSync(folder, { recursive: true, withFileTypes: true })
  .filter((entry) => entry.isFile())
  .map((entry) => join(entry.parentPath ?? entry.path, entry.name).slice(folder.length + 1));

/**
 * Sets every hook page code can set on the sender's path, calls __CORE_IPC__
 * with a message full of traps, and returns every string the hooks were
 * handed (followed through objects, arrays and maps), with the number of
 * hook calls.
 */
const stringsSeenByHooks = (driver) => driver.executeScript(() => {
  // A Set, not an array: the hooks below include a setter on Array.prototype.
  const seen = new Set();
  let calls = 0;
  const record = (...values) => { calls += 1; for (const value of values) seen.add(value); };
  const restore = [];
  const hook = (target, name, descriptor) => {
    const before = Object.getOwnPropertyDescriptor(target, name);
    Object.defineProperty(target, name, { configurable: true, ...descriptor });
    restore.push(() => (before ? Object.defineProperty(target, name, before) : delete target[name]));
  };
  hook(Map, Symbol.hasInstance, { value(v) { record(this, v); return false; } });
  hook(Object.prototype, '__CORE_INVOKE_KEY__', { set(v) { record(this, v); }, get() { record(this); } });
  hook(Object.prototype, 'toJSON', { get() { record(this); return undefined; } });
  hook(Array.prototype, '0', { set(v) { record(this, v); }, get() { record(this); } });
  for (const name of ['slice', 'concat', 'replace', 'charAt', 'indexOf', 'substring', 'split']) {
    const original = String.prototype[name];
    hook(String.prototype, name, { value(...args) { record(String(this), ...args); return original.apply(this, args); }, writable: true });
  }
  for (const name of ['call', 'apply', 'bind']) {
    const original = Function.prototype[name];
    hook(Function.prototype, name, { value(...args) { record(this, ...args); return Reflect.apply(original, this, args); }, writable: true });
  }
  const realStringify = JSON.stringify;
  hook(JSON, 'stringify', { value(...args) { record(...args); return realStringify(...args); }, writable: true });
  const message = new Proxy({
    cmd: '__probe', callback: 1, error: 2,
    nested: { toJSON(name) { record(this, name); return 'n'; } },
    get getter() { record(this); return 3; },
    toJSON(name) { record(this, name); return { cmd: 'x' }; },
    filters: new Map([['a', 1]]),
  }, {
    get(target, name, receiver) { record(target, name, receiver); return Reflect.get(target, name, receiver); },
    ownKeys(target) { record(target); return Reflect.ownKeys(target); },
  });
  try {
    window.__CORE_IPC__(message);
  } finally {
    for (const undo of restore.reverse()) undo();
  }
  const strings = new Set();
  const visited = new Set();
  const scan = (value, depth) => {
    if (typeof value === 'string') return void strings.add(value);
    if (value === null || (typeof value !== 'object' && typeof value !== 'function') || visited.has(value) || depth > 6) return;
    visited.add(value);
    if (value instanceof Map) for (const [k, v] of value) { scan(k, depth + 1); scan(v, depth + 1); }
    for (const name of Reflect.ownKeys(value)) {
      const d = Reflect.getOwnPropertyDescriptor(value, name);
      if (d && 'value' in d) scan(d.value, depth + 1);
    }
  };
  seen.forEach((value) => scan(value, 0));
  return { calls, strings: [...strings] };
});

/** Whether a message posted straight to the handler with `key` is answered (the key works). */
const keyWorks = (driver, key) => driver.executeAsyncScript((key, done) => {
  const ok = window.__CORE__.transformCallback(() => done(true), true);
  const error = window.__CORE__.transformCallback(() => done(true), true);
  window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({ cmd: 'get_achats', callback: ok, error, __CORE_INVOKE_KEY__: key }));
  setTimeout(() => done(false), 300);
}, key);

const article = (code) => ({ code, nom: 'Intrus', quantite: 1, seuil_min: 1, prix_unitaire: 1, categorie: 'x' });

describe('the page boundary', () => {
  let app;
  let foreign;
  let home;
  let opened;
  before(async () => {
    foreign = await startHttp((request, response) => {
      if (request.url.startsWith('/piece-jointe')) {
        response.writeHead(200, { 'content-type': 'text/plain', 'content-disposition': 'attachment; filename="piece-jointe.txt"' });
        return void response.end('contenu');
      }
      response.writeHead(200, { 'content-type': 'text/html' });
      response.end(`<!doctype html><title>Ailleurs</title><p id="ailleurs">ailleurs</p><script>
        window.addEventListener('message', (e) => {
          for (const key of e.data) {
            window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({ cmd: 'add_article', callback: 1, error: 2,
              __CORE_INVOKE_KEY__: key, article: ${JSON.stringify(article('FRAME'))} }));
          }
          parent.postMessage({ bridge: typeof window.__CORE_IPC__, sent: e.data.length }, '*');
        });
        parent.postMessage('ready', '*');
      </script>`);
    });
    // The system's browser, as GIO finds it: a desktop file for http links
    // whose program writes the address it was given into a file.
    home = tempDir('home');
    const dataHome = tempDir('data');
    const configHome = tempDir('config');
    opened = join(home, 'opened.txt');
    const browser = join(home, 'browser.sh');
    writeFileSync(browser, `#!/bin/sh\necho "$1" >> ${opened}\n`);
    chmodSync(browser, 0o755);
    mkdirSync(join(dataHome, 'applications'), { recursive: true });
    writeFileSync(join(dataHome, 'applications', 'tamarel-test-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Navigateur\nExec=${browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`);
    writeFileSync(join(configHome, 'mimeapps.list'),
      '[Default Applications]\nx-scheme-handler/http=tamarel-test-browser.desktop\nx-scheme-handler/https=tamarel-test-browser.desktop\n');
    app = await launch({ dataHome, env: { HOME: home, XDG_CONFIG_HOME: configHome, XDG_DOWNLOAD_DIR: join(home, 'Téléchargements') } });
    await waitForPage(app.driver);
  });
  after(async () => {
    await app?.quit();
    await foreign?.stop();
  });

  test('no hook on the sender path sees a working invoke key', async () => {
    const { calls, strings } = await stringsSeenByHooks(app.driver);
    assert.ok(calls > 10, `the hooks ran (${calls} calls)`);
    // The key is 20 characters; try every string of that length page code saw.
    const candidates = strings.filter((s) => s.length === 20);
    for (const candidate of candidates) assert.equal(await keyWorks(app.driver, candidate), false, 'a hook saw the key');
    // The page itself still works after the hooks are gone.
    assert.deepEqual(await invoke(app.driver, 'get_achats'), { ok: [] });
  });

  test('a foreign frame, even handed every string the page could see, cannot write', async () => {
    const { strings } = await stringsSeenByHooks(app.driver);
    const report = await app.driver.executeAsyncScript((src, keys, done) => {
      const frame = document.createElement('iframe');
      window.addEventListener('message', (e) => {
        if (e.data === 'ready') frame.contentWindow.postMessage(keys, '*');
        else if (e.data && e.data.bridge) done(e.data);
      });
      frame.src = src;
      document.body.appendChild(frame);
      setTimeout(() => done({ loaded: false }), 3000);
    }, `${foreign.origin}/cadre`, strings.filter((s) => s.length === 20));
    // The frame never loads from the network; had it loaded, it would have
    // neither the bridge nor a working key.
    assert.deepEqual(report, { loaded: false });
    assert.ok(!foreign.paths.includes('/cadre'), 'the frame was fetched');
    await sleep(300);
    const listed = await invoke(app.driver, 'get_articles');
    assert.ok(!listed.ok.some((a) => a.code === 'FRAME'), 'the frame added an article');
  });

  test('the window stays on the page when a script sends it away', async () => {
    await app.driver.executeScript((url) => { window.location.href = url; }, `${foreign.origin}/ailleurs`);
    await sleep(1500);
    assert.match(await app.driver.getCurrentUrl(), /^core:\/\/localhost\//);
    assert.equal(await app.driver.executeScript(() => typeof window.__CORE_IPC__), 'function');
    assert.ok(!foreign.paths.includes('/ailleurs'), 'the foreign page was fetched');
    assert.deepEqual(await invoke(app.driver, 'get_achats'), { ok: [] });
  });

  test('a clicked outside link opens in the system browser, not in the window', async () => {
    await app.driver.executeScript((url) => {
      const link = document.createElement('a');
      link.id = 'lien-externe';
      link.href = url;
      link.textContent = 'Site du fournisseur';
      link.style.cssText = 'position:fixed;top:10px;left:10px;z-index:99999;padding:8px;background:#fff';
      document.body.appendChild(link);
    }, `${foreign.origin}/fournisseur`);
    await app.driver.findElement(By.id('lien-externe')).click();
    await app.driver.wait(async () => {
      try { return readFileSync(opened, 'utf8').includes('/fournisseur'); } catch { return false; }
    }, 10000, 'the system browser was not asked');
    assert.equal(readFileSync(opened, 'utf8').trim(), `${foreign.origin}/fournisseur`);
    assert.match(await app.driver.getCurrentUrl(), /^core:\/\/localhost\//);
    assert.ok(!foreign.paths.includes('/fournisseur'), 'the window fetched the link itself');
    await app.driver.executeScript(() => document.getElementById('lien-externe').remove());
  });

  test('nothing is downloaded: attachments, download links and framed files write no file', async () => {
    const before = filesBelow(home);
    await app.driver.executeScript((url) => {
      const frame = document.createElement('iframe');
      frame.src = `${url}/piece-jointe-cadre`;
      document.body.appendChild(frame);
      for (const [href, name] of [['data:text/plain,donnees', 'donnees.txt'],
        [URL.createObjectURL(new Blob(['blob'], { type: 'application/octet-stream' })), 'objet.bin'],
        [`${url}/piece-jointe-lien`, 'lien.txt']]) {
        const link = document.createElement('a');
        link.href = href;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
      }
    }, foreign.origin);
    await app.driver.executeScript((url) => { window.location.href = url; }, `${foreign.origin}/piece-jointe-page`);
    await sleep(2500);
    assert.deepEqual(filesBelow(home).filter((f) => !before.includes(f) && !f.startsWith('.')), []);
    assert.match(await app.driver.getCurrentUrl(), /^core:\/\/localhost\//);
    assert.deepEqual(await invoke(app.driver, 'get_achats'), { ok: [] });
  });

  test('a payload member named "__proto__" arrives as a member', async () => {
    const handler = await app.driver.executeScript(() => {
      window.__received = [];
      return window.__CORE__.transformCallback((e) => window.__received.push(e.payload), false);
    });
    const listen = { cmd: 'listen', event: 'essai-proto', windowLabel: null, handler };
    assert.equal(typeof (await invoke(app.driver, 'core', { __coreModule: 'Event', message: listen })).ok, 'number');
    // Built inside the page with JSON.parse: a payload handed over by the
    // driver would lose its "__proto__" member before it reached the page.
    for (const a of ['1', JSON.stringify('x'.repeat(20000))]) {
      const answer = await app.driver.executeAsyncScript((a, done) => {
        const message = JSON.parse(`{"cmd": "emit", "event": "essai-proto", "payload": {"__proto__": {"pollue": true}, "a": ${a}}}`);
        const ok = window.__CORE__.transformCallback((v) => done({ ok: v }), true);
        const error = window.__CORE__.transformCallback((e) => done({ error: e }), true);
        window.__CORE_IPC__({ cmd: 'core', callback: ok, error, __coreModule: 'Event', message });
      }, a);
      assert.deepEqual(answer, { ok: null });
    }
    await app.driver.wait(() => app.driver.executeScript(() => window.__received.length === 2), 5000);
    const shapes = await app.driver.executeScript(() => window.__received.map((p) => ({
      plain: Object.getPrototypeOf(p) === Object.prototype,
      own: Object.prototype.hasOwnProperty.call(p, '__proto__'),
      inherited: p.pollue === undefined,
      value: Object.getOwnPropertyDescriptor(p, '__proto__')?.value,
    })));
    for (const shape of shapes) assert.deepEqual(shape, { plain: true, own: true, inherited: true, value: { pollue: true } });
  });
});

describe('the updater against a hostile server', () => {
  const CONFIG = updateDeployment();
  const binary = join(BUILD, 'tamarel-update-page');
  let app;
  let server;
  let plain;
  let mode = 'endless';
  let sentBytes = 0;
  before(async () => {
    plain = await startHttp((request, response) => {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify({ version: '1.0.2', notes: 'Piège', platforms: {} }));
    });
    server = createHttpsServer(
      { cert: readFileSync(CONFIG.certificate), key: readFileSync(CONFIG.certificateKey) },
      (request, response) => {
        if (mode === 'redirect') {
          response.writeHead(302, { location: `${plain.origin}/latest.json` });
          return void response.end();
        }
        // Endless: spaces for ever (a valid start of a JSON text), until
        // the client goes or 400 MB are out.
        response.writeHead(200, { 'content-type': 'application/json' });
        const piece = Buffer.alloc(64 * 1024, ' ');
        const pump = () => {
          while (!response.destroyed && sentBytes < 400 * 1024 * 1024) {
            sentBytes += piece.length;
            if (!response.write(piece)) return void response.once('drain', pump);
          }
          response.end();
        };
        response.on('error', () => {});
        pump();
      },
    );
    const origin = await listenOnLoopback(server);
    app = await launch({ binary, env: manifestEnvironment(CONFIG, origin) });
    await waitForPage(app.driver);
  });
  after(async () => {
    await app?.quit();
    server?.closeAllConnections();
    await new Promise((done) => (server ? server.close(done) : done()));
    await plain?.stop();
  });

  /** Asks for a check the way the page does and returns the next status. */
  async function checkStatus() {
    const handler = await app.driver.executeScript(() => {
      window.__statuses = [];
      return window.__CORE__.transformCallback((e) => window.__statuses.push(e.payload), false);
    });
    const listen = { cmd: 'listen', event: 'core://update-status', windowLabel: null, handler };
    const listener = (await invoke(app.driver, 'core', { __coreModule: 'Event', message: listen })).ok;
    const emit = { cmd: 'emit', event: 'core://update' };
    assert.deepEqual(await invoke(app.driver, 'core', { __coreModule: 'Event', message: emit }), { ok: null });
    await app.driver.wait(() => app.driver.executeScript(() => window.__statuses.length > 0), 30000, 'no status came');
    const [status] = await app.driver.executeScript(() => window.__statuses);
    const unlisten = { cmd: 'unlisten', event: 'core://update-status', eventId: listener };
    await invoke(app.driver, 'core', { __coreModule: 'Event', message: unlisten });
    return status;
  }

  /** Peak resident memory (VmHWM, kB) of this build's running update-page copy. */
  function peakMemoryKb() {
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      try {
        const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
        if (command !== binary) continue;
        return Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
      } catch {
        // gone meanwhile
      }
    }
    return null;
  }

  test('an endless manifest ends in ERROR with the memory bounded', async (t) => {
    mode = 'endless';
    const status = await checkStatus();
    assert.deepEqual(status, { status: 'ERROR', error: 'Network error: the update manifest is larger than 1048576 bytes' });
    const peak = peakMemoryKb();
    t.diagnostic(`peak resident memory after the endless manifest: ${peak} kB; bytes the server got out: ${sentBytes}`);
    console.log(JSON.stringify({ endlessManifest: { peakKb: peak, sentBytes } }));
    assert.ok(peak !== null && peak < 600 * 1024, `peak ${peak} kB`);
    assert.ok(sentBytes < 64 * 1024 * 1024, `${sentBytes} bytes went out`);
  });

  test('a redirect from HTTPS down to HTTP ends in ERROR', async () => {
    mode = 'redirect';
    plain.paths.length = 0;
    const status = await checkStatus();
    assert.equal(status.status, 'ERROR');
    assert.deepEqual(plain.paths, [], 'the plain hop was asked');
  });
});
