// The self-update in the real application, against a loopback HTTPS update
// server: the page's card (test copy tamarel-update-page, built-in prompt
// off) and the core's own question box (tamarel-update-prompt, prompt on).
//
// Both copies are built beside tamarel with a manifest URL on 127.0.0.1, a
// test minisign key and a test certificate made when the build was
// configured; <build>/e2e-update/server.json says where those are. Packages
// are signed here with the test key. Screenshots of the card go to
// tests/e2e/screenshots/ (kept out of git).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), 'screenshots');
const BUILD = dirname(resolve(process.env.TAMAREL_BINARY ?? 'build/tamarel'));
const CONFIG = JSON.parse(readFileSync(join(BUILD, 'e2e-update', 'server.json'), 'utf8'));
const PAGE_FLOW_BINARY = join(BUILD, 'tamarel-update-page');
const PROMPT_FLOW_BINARY = join(BUILD, 'tamarel-update-prompt');

const NOTES = 'Corrections du journal général et nouveaux rapports.';
const INSTALL_FAILED = 'Erreur lors de la mise à jour. Veuillez réessayer plus tard.';
const QUESTION_TITLE = 'A new version of Tamarel is available! ';
const PLATFORM = `linux-${process.arch === 'arm64' ? 'aarch64' : 'x86_64'}`;
const PACKAGE_SIZE = 4 * 1024 * 1024;
const PIECE = 64 * 1024;

/**
 * Makes the update package: a few MB that start like a Windows executable, so
 * the updater takes it for an installer once the signature holds. Returns
 * the bytes and the manifest's signature text (Base64 of the .minisig file).
 */
function signedPackage(folder) {
  const bytes = Buffer.concat([Buffer.from('MZ'), randomBytes(PACKAGE_SIZE - 2)]);
  const file = join(folder, 'tamarel-1.0.2.exe');
  writeFileSync(file, bytes);
  execFileSync('minisign', ['-S', '-s', CONFIG.minisignKey, '-m', file, '-x', `${file}.minisig`, '-t', 'tamarel 1.0.2'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  return { bytes, signature: readFileSync(`${file}.minisig`).toString('base64') };
}

/**
 * The update server on the port the test copies were built with.
 * `offer`: true answers the manifest of 1.0.2, false answers 204.
 * The package is sent in pieces; with `holdHalfway` set, the server stops at
 * half of it until `release()` is called.
 */
async function startUpdateServer(pkg) {
  const origin = `https://127.0.0.1:${CONFIG.port}`;
  const server = {
    offer: true,
    holdHalfway: false,
    manifestRequests: 0,
    lastManifestRequestAt: null, // Date.now() of the last manifest request
    halfwayReached: false,
    gate: null,
    release() {
      this.gate?.open();
    },
  };
  const manifest = {
    version: '1.0.2',
    notes: NOTES,
    pub_date: '2026-05-01T12:00:00Z',
    platforms: { [PLATFORM]: { url: `${origin}/updates/tamarel-1.0.2.exe`, signature: pkg.signature } },
  };

  const sendPackage = async (response) => {
    response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': pkg.bytes.length });
    for (let offset = 0; offset < pkg.bytes.length; offset += PIECE) {
      if (server.holdHalfway && offset === pkg.bytes.length / 2) {
        let open;
        server.gate = { promise: new Promise((done) => { open = done; }), open };
        server.halfwayReached = true;
        await server.gate.promise;
      }
      if (!response.write(pkg.bytes.subarray(offset, offset + PIECE))) {
        await new Promise((done) => response.once('drain', done));
      }
      await sleep(5); // pieces, not one burst: the page gets progress to show
    }
    response.end();
  };

  const https = createServer(
    { cert: readFileSync(CONFIG.certificate), key: readFileSync(CONFIG.certificateKey) },
    (request, response) => {
      if (request.url === '/updates/latest.json') {
        server.manifestRequests += 1;
        server.lastManifestRequestAt = Date.now();
        if (!server.offer) return response.writeHead(204).end();
        response.writeHead(200, { 'content-type': 'application/json' });
        return response.end(JSON.stringify(manifest));
      }
      if (request.url === '/updates/tamarel-1.0.2.exe') return void sendPackage(response).catch(() => {});
      response.writeHead(404).end();
    },
  );
  await new Promise((done, fail) => {
    https.once('error', fail);
    https.listen(CONFIG.port, '127.0.0.1', done);
  });
  server.stop = () => {
    server.release();
    https.closeAllConnections();
    return new Promise((done) => https.close(done));
  };
  return server;
}

/**
 * Milliseconds from the start of the page's document to the last manifest
 * request, which in the page-driven flow only the page's check sends.
 */
async function checkDelay(driver, server) {
  const documentStart = await driver.executeScript(() => performance.timeOrigin);
  return server.lastManifestRequestAt - documentStart;
}

/** What the update card shows, or null when there is none. */
const cardState = (driver) => driver.executeScript(() => {
  const card = document.querySelector('.update-notification-overlay > .update-notification');
  if (!card) return null;
  const [install, later] = card.querySelectorAll('.update-actions button');
  return {
    heading: card.querySelector('.update-content h3')?.textContent,
    version: card.querySelector('.update-version')?.textContent,
    notes: card.querySelector('.update-notes')?.textContent,
    install: install.textContent,
    spinner: install.querySelector('.update-spinner') !== null,
    installDisabled: install.disabled,
    laterDisabled: later.disabled,
    closeDisabled: card.querySelector('.update-close-btn').disabled,
    progress: card.querySelector('.update-progress-text')?.textContent ?? null,
  };
});

/** Everything update-related the page shows besides the card. */
const otherUpdateUi = (driver) => driver.executeScript(() => ({
  message: document.querySelector('.message-box p')?.textContent ?? null,
  banner: document.querySelector('.update-banner') !== null,
}));

async function waitForCard(driver, limitMs = 20000) {
  await driver.wait(async () => (await cardState(driver)) !== null, limitMs, 'the update card did not appear');
  return cardState(driver);
}

const clickCardButton = (driver, text) =>
  driver.findElement(By.xpath(`//div[@class='update-notification']//button[normalize-space(.)='${text}']`)).click();

/** Writes tests/e2e/screenshots/<name>.png once the card's animations are over. */
async function screenshot(driver, name) {
  await sleep(800);
  await waitForPaint(driver);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(join(SCREENSHOTS, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

/**
 * Records every `core://update-status` payload in window.__statuses from now
 * on, through a listener of the page's own (the card's listeners come and go).
 */
async function recordStatuses(driver) {
  const handler = await driver.executeScript(() => {
    window.__statuses = [];
    const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
    Object.defineProperty(window, `_${id}`, { value: (e) => window.__statuses.push(e.payload), configurable: true });
    return id;
  });
  const message = { cmd: 'listen', event: 'core://update-status', windowLabel: null, handler };
  const answer = await invoke(driver, 'core', { __coreModule: 'Event', message });
  assert.equal(typeof answer.ok, 'number', JSON.stringify(answer));
}
const statuses = (driver) => driver.executeScript(() => window.__statuses);

/**
 * The viewable top-level windows of the X display, by name. A native GTK
 * dialog is a top-level window of its own, which the web view cannot see.
 */
function viewableTopLevelWindows() {
  const children = execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' });
  const names = [];
  for (const [, id, name] of children.matchAll(/^\s+(0x[0-9a-f]+) "(.*)":/gm)) {
    let info;
    try {
      info = execFileSync('xwininfo', ['-id', id], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    } catch {
      continue; // gone since it was listed
    }
    if (/Map State: IsViewable/.test(info)) names.push(name);
  }
  return names;
}

/** The package files the updater wrote into `folder` (its temporary folder). */
function writtenPackages(folder) {
  return readdirSync(folder, { recursive: true })
    .filter((name) => /(^|\/)\.tmp[A-Za-z0-9]{6}\/\.tmp[A-Za-z0-9]{6}\.exe$/.test(name))
    .map((name) => readFileSync(join(folder, name)));
}

describe('self-update', () => {
  let pkg;
  let server;
  const packageFolder = tempDir('package');
  before(async () => {
    pkg = signedPackage(packageFolder);
    server = await startUpdateServer(pkg);
  });
  after(async () => {
    await server?.stop();
    rmSync(packageFolder, { recursive: true, force: true });
  });

  describe('the update card (built-in prompt off)', () => {
    let app;
    before(async () => {
      server.offer = true;
      app = await launch({ binary: PAGE_FLOW_BINARY });
      await waitForPage(app.driver);
    });
    after(() => app?.quit());

    test('appears with the version and notes once the page checks, 3 s after load', async () => {
      const { driver } = app;
      const card = await waitForCard(driver);
      assert.equal(server.manifestRequests, 1);
      const delay = await checkDelay(driver, server);
      assert.ok(delay >= 3000, `the page checked ${delay} ms after load`);
      assert.deepEqual(card, {
        heading: '\u{1F389} Nouvelle version disponible !',
        version: 'Version 1.0.2',
        notes: NOTES,
        install: 'Installer maintenant',
        spinner: false,
        installDisabled: false,
        laterDisabled: false,
        closeDisabled: false,
        progress: null,
      });
      await screenshot(driver, 'update-card-light');
    });

    test('"Plus tard" hides it and a reload shows it again', async () => {
      const { driver } = app;
      await clickCardButton(driver, 'Plus tard');
      await driver.wait(async () => (await cardState(driver)) === null, 5000, '"Plus tard" left the card');
      // The next load starts in the dark theme, for the second screenshot.
      await driver.executeScript(() => window.localStorage.setItem('darkMode', 'true'));
      await driver.navigate().refresh();
      await waitForPage(driver);
      const card = await waitForCard(driver);
      assert.equal(server.manifestRequests, 2);
      const delay = await checkDelay(driver, server);
      assert.ok(delay >= 3000, `the page checked ${delay} ms after the reload`);
      assert.equal(card.version, 'Version 1.0.2');
      assert.equal(card.notes, NOTES);
      assert.equal(await driver.executeScript(() => document.body.classList.contains('dark-mode')), true);
      await screenshot(driver, 'update-card-dark');
    });
  });

  describe('installing from the card (built-in prompt off)', () => {
    let app;
    let updaterTemp;
    before(async () => {
      server.offer = true;
      server.holdHalfway = true;
      server.halfwayReached = false;
      // The updater writes the verified package into the temporary folder.
      updaterTemp = tempDir('updater-tmp');
      app = await launch({ binary: PAGE_FLOW_BINARY, env: { TMPDIR: updaterTemp } });
      await waitForPage(app.driver);
    });
    after(async () => {
      server.holdHalfway = false;
      server.release();
      await app?.quit();
      rmSync(updaterTemp, { recursive: true, force: true });
    });

    test('shows the spinner and the progress, then the error box; the buttons work again', async () => {
      const { driver } = app;
      await waitForCard(driver);
      await recordStatuses(driver);
      await clickCardButton(driver, 'Installer maintenant');

      // Half the package has arrived and the server holds the rest.
      await driver.wait(async () => server.halfwayReached && /^\d+ %$/.test((await cardState(driver))?.progress ?? ''),
        20000, 'no download progress in the card');
      await driver.wait(async () => (await cardState(driver)).progress === '50 %', 10000, 'the progress stopped short of half');
      assert.deepEqual(await cardState(driver), {
        heading: '\u{1F389} Nouvelle version disponible !',
        version: 'Version 1.0.2',
        notes: NOTES,
        install: 'Installation en cours...',
        spinner: true,
        installDisabled: true,
        laterDisabled: true,
        closeDisabled: false,
        progress: '50 %',
      });
      await screenshot(driver, 'update-card-progress');

      // The rest arrives, the signature holds, and the installer cannot start
      // on this platform: the installation ends with an error.
      server.release();
      await driver.wait(async () => (await otherUpdateUi(driver)).message !== null, 20000, 'no error box');
      assert.deepEqual(await otherUpdateUi(driver), { message: INSTALL_FAILED, banner: false });
      const reported = await statuses(driver);
      assert.deepEqual(reported.map((s) => s.status), ['PENDING', 'DOWNLOADED', 'ERROR'], JSON.stringify(reported));
      assert.doesNotMatch(reported[2].error, /signature/i);
      const written = writtenPackages(updaterTemp);
      assert.equal(written.length, 1, 'the verified package was not written to the temporary folder');
      assert.ok(written[0].equals(pkg.bytes), 'the written package differs from the one served');
      await screenshot(driver, 'update-install-error');

      // The box stays until dismissed; the card is back to idle under it.
      await sleep(1000);
      assert.equal((await otherUpdateUi(driver)).message, INSTALL_FAILED);
      await driver.findElement(By.xpath("//div[@class='message-box']//button[.='OK']")).click();
      await driver.wait(async () => (await otherUpdateUi(driver)).message === null, 5000, 'the error box stayed');
      const card = await cardState(driver);
      assert.deepEqual([card.install, card.spinner, card.installDisabled, card.laterDisabled, card.progress],
        ['Installer maintenant', false, false, false, null]);
      await clickCardButton(driver, 'Plus tard');
      await driver.wait(async () => (await cardState(driver)) === null, 5000, '"Plus tard" did not hide the card');
    });
  });

  describe('the core\'s own question box (built-in prompt on)', () => {
    test('with nothing newer, neither the card nor any box appears', async () => {
      server.offer = false;
      const before = server.manifestRequests;
      const app = await launch({ binary: PROMPT_FLOW_BINARY });
      try {
        const { driver } = app;
        await waitForPage(driver);
        // The start-up check, then the page's check 3 s after load.
        await driver.wait(() => server.manifestRequests >= before + 2, 20000, 'the page did not check');
        // One more check, asked the way the page asks, whose answer is recorded.
        await recordStatuses(driver);
        const emit = { cmd: 'emit', event: 'core://update' };
        assert.deepEqual(await invoke(driver, 'core', { __coreModule: 'Event', message: emit }), { ok: null });
        await driver.wait(async () => (await statuses(driver)).some((s) => s.status === 'UPTODATE'), 10000,
          'no UPTODATE after the check');
        // Watch a while: a box would come within moments of the answer.
        for (let i = 0; i < 20; i += 1) {
          assert.equal(await cardState(driver), null);
          assert.deepEqual(await otherUpdateUi(driver), { message: null, banner: false });
          assert.deepEqual(viewableTopLevelWindows(), ['Tamarel']);
          assert.equal((await driver.getAllWindowHandles()).length, 1);
          await sleep(250);
        }
        assert.deepEqual((await statuses(driver)).filter((s) => s.error), []);
      } finally {
        await app.quit();
      }
    });

    test('with 1.0.2 offered, the question is a native window and the page shows no card', async () => {
      // The counterpart of the test above: the window list does see a box.
      server.offer = true;
      const before = server.manifestRequests;
      const app = await launch({ binary: PROMPT_FLOW_BINARY });
      try {
        const { driver } = app;
        await waitForPage(driver);
        await driver.wait(() => viewableTopLevelWindows().includes(QUESTION_TITLE), 20000, 'no question box');
        assert.deepEqual(viewableTopLevelWindows().sort(), [QUESTION_TITLE, 'Tamarel'].sort());
        await driver.wait(() => server.manifestRequests >= before + 2, 20000, 'the page did not check');
        await sleep(1000);
        assert.equal(await cardState(driver), null);
      } finally {
        await app.quit();
      }
    });
  });
});
