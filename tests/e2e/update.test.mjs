// The self-update in the real application, against a loopback HTTPS update
// server: the page's card (test copy tamarel-update-page, built-in prompt
// off) and the core's own question box (tamarel-update-prompt, prompt on).
//
// Both copies are built beside tamarel with a test minisign key and a test
// certificate made when the build was configured; <build>/e2e-update/
// server.json says where those are. The server listens on a port the system
// picks, and each launch hands its address to the copy in the environment
// (lib/updateDeployment.mjs). Packages
// are signed here with the test key. Neither copy runs what an update would
// run: their launcher records each command, with the SHA-256 of every file
// it names, in $TMPDIR/launcher-calls.jsonl and answers the exit code written
// in $TMPDIR/launcher-exit-code (app/recording_launcher.h). Screenshots of
// the card go to tests/e2e/screenshots/ (kept out of git).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { basename, dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';
import { listenOnLoopback, manifestEnvironment, updateDeployment } from './lib/updateDeployment.mjs';

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), 'screenshots');
const BUILD = dirname(resolve(process.env.TAMAREL_BINARY ?? 'build/tamarel'));
const CONFIG = updateDeployment();
const PAGE_FLOW_BINARY = join(BUILD, 'tamarel-update-page');
const PROMPT_FLOW_BINARY = join(BUILD, 'tamarel-update-prompt');

const NOTES = 'Corrections du journal général et nouveaux rapports.';
const INSTALL_FAILED = 'Erreur lors de la mise à jour. Veuillez réessayer plus tard.';
const CANCELLED = 'Mise à jour annulée : l\'autorisation d\'installer a été refusée ou n\'a pas pu être '
  + 'demandée. Rien n\'a été installé.';
const NOT_A_DEB = 'Le paquet de mise à jour n\'est pas un paquet Debian (.deb) : rien n\'a été installé.';
const QUESTION_TITLE = 'A new version of Tamarel is available! ';
const PLATFORM = `linux-${process.arch === 'arm64' ? 'aarch64' : 'x86_64'}`;
const PACKAGE_SIZE = 4 * 1024 * 1024;
const PIECE = 64 * 1024;
// Hooks have no time limit of their own (node --test's --test-timeout is
// the tests'): one that hangs fails instead.
const HOOK_LIMIT = { timeout: 120000 };

// Signed as a release signs: the trusted comment names the product, the
// version, the platform and the file (README, "Updates on Linux").
const sign = (file) => {
  const comment = `tamarel 1.0.2 ${PLATFORM} ${basename(file)}`;
  execFileSync('minisign', ['-S', '-s', CONFIG.minisignKey, '-m', file, '-x', `${file}.minisig`, '-t', comment],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  return readFileSync(`${file}.minisig`).toString('base64');
};

/**
 * Makes the update packages, each with the manifest's signature text (Base64
 * of its .minisig file): `deb`, a real Debian package of a few MB built by
 * dpkg-deb (uncompressed, so the download comes in many pieces); `tampered`,
 * the same bytes with one flipped, under the genuine signature; `exe`, signed
 * bytes that start like a Windows executable.
 */
function signedPackages(folder) {
  const tree = join(folder, 'tree');
  mkdirSync(join(tree, 'DEBIAN'), { recursive: true });
  mkdirSync(join(tree, 'usr/lib/tamarel'), { recursive: true });
  writeFileSync(join(tree, 'DEBIAN/control'), 'Package: tamarel\nVersion: 1.0.2\nArchitecture: all\n'
    + 'Maintainer: Tests <tests@tamarel.example>\nDescription: update package of the tests\n');
  writeFileSync(join(tree, 'usr/lib/tamarel/payload'), randomBytes(PACKAGE_SIZE));
  const debFile = join(folder, 'tamarel_1.0.2_all.deb');
  execFileSync('dpkg-deb', ['--root-owner-group', '-Znone', '--build', tree, debFile], { stdio: 'ignore' });
  const deb = { bytes: readFileSync(debFile), signature: sign(debFile) };
  const tamperedBytes = Buffer.from(deb.bytes);
  tamperedBytes[tamperedBytes.length - 100] ^= 0x01;
  const exeFile = join(folder, 'tamarel-1.0.2.exe');
  writeFileSync(exeFile, Buffer.concat([Buffer.from('MZ'), randomBytes(PACKAGE_SIZE - 2)]));
  return {
    deb,
    tampered: { bytes: tamperedBytes, signature: deb.signature },
    exe: { bytes: readFileSync(exeFile), signature: sign(exeFile) },
  };
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/**
 * The update server, on a free loopback port; `env` is what a launch of a
 * test copy needs to ask it. `offer`: true answers the manifest of 1.0.2, false answers 204. `package`
 * names the package of `packages` that the manifest offers and the server
 * sends, in pieces; with `holdHalfway` set, the server stops at exactly half
 * of it until `release()` is called. `packageRequests` counts the package's
 * requests.
 */
async function startUpdateServer(packages) {
  let origin;
  const server = {
    offer: true,
    package: 'deb',
    holdHalfway: false,
    manifestRequests: 0,
    packageRequests: 0,
    lastManifestRequestAt: null, // Date.now() of the last manifest request
    halfwayReached: false,
    gate: null,
    release() {
      this.gate?.open();
    },
  };
  const manifest = () => ({
    version: '1.0.2',
    notes: NOTES,
    pub_date: '2026-05-01T12:00:00Z',
    platforms: {
      [PLATFORM]: { url: `${origin}/updates/tamarel-1.0.2.pkg`, signature: packages[server.package].signature },
    },
  });

  const sendPackage = async (response, bytes) => {
    response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': bytes.length });
    const half = Math.floor(bytes.length / 2);
    for (let offset = 0; offset < bytes.length;) {
      if (server.holdHalfway && offset === half) {
        let open;
        server.gate = { promise: new Promise((done) => { open = done; }), open };
        server.halfwayReached = true;
        await server.gate.promise;
      }
      // A piece never crosses the half, so the hold comes at exactly 50 %.
      let end = Math.min(offset + PIECE, bytes.length);
      if (server.holdHalfway && offset < half && end > half) end = half;
      if (!response.write(bytes.subarray(offset, end))) {
        await new Promise((done) => response.once('drain', done));
      }
      offset = end;
      await sleep(5); // pieces, not one burst: the page gets progress to show
    }
    response.end();
  };

  const https = createServer(
    { cert: readFileSync(CONFIG.certificate), key: readFileSync(CONFIG.certificateKey) },
    (request, response) => {
      if (request.url === CONFIG.manifestPath) {
        server.manifestRequests += 1;
        server.lastManifestRequestAt = Date.now();
        if (!server.offer) return response.writeHead(204).end();
        response.writeHead(200, { 'content-type': 'application/json' });
        return response.end(JSON.stringify(manifest()));
      }
      if (request.url === '/updates/tamarel-1.0.2.pkg') {
        server.packageRequests += 1;
        return void sendPackage(response, packages[server.package].bytes).catch(() => {});
      }
      response.writeHead(404).end();
    },
  );
  origin = await listenOnLoopback(https);
  server.env = manifestEnvironment(CONFIG, origin);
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
 * Records every payload of `event` in window[name] from now on, through a
 * listener of the page's own (the card's listeners come and go).
 */
async function record(driver, event, name) {
  const handler = await driver.executeScript((name) => {
    window[name] = [];
    const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
    Object.defineProperty(window, `_${id}`, { value: (e) => window[name].push(e.payload), configurable: true });
    return id;
  }, name);
  const message = { cmd: 'listen', event, windowLabel: null, handler };
  const answer = await invoke(driver, 'core', { __coreModule: 'Event', message });
  assert.equal(typeof answer.ok, 'number', JSON.stringify(answer));
}
/** Records every `core://update-status` payload in window.__statuses. */
const recordStatuses = (driver) => record(driver, 'core://update-status', '__statuses');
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

/** The commands the test copy's launcher recorded in `folder` (its TMPDIR). */
function launcherCalls(folder) {
  const file = join(folder, 'launcher-calls.jsonl');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

/** What the updater left in `folder` besides the launcher's own files. */
const leftovers = (folder) => readdirSync(folder).filter((name) => !name.startsWith('launcher-'));

/**
 * Checks that the one recorded dpkg command is pkexec with dpkg -i on a
 * file of the updater's temporary folder, holding exactly `bytes` when dpkg
 * would have read it.
 */
function assertDpkgCommand(call, folder, bytes) {
  assert.equal(call.program, 'pkexec');
  assert.equal(call.waited, true);
  assert.deepEqual(call.arguments.slice(0, 2), ['/usr/bin/dpkg', '-i']);
  const file = call.arguments[2];
  assert.match(file, new RegExp(`^${folder}/\\.tmp[A-Za-z0-9]{6}/\\.tmp[A-Za-z0-9]{6}\\.deb$`));
  assert.equal(call.files[file], sha256(bytes), 'the file handed to dpkg is not the verified package');
}

describe('self-update', () => {
  let packages;
  let server;
  const packageFolder = tempDir('package');
  before(async () => {
    packages = signedPackages(packageFolder);
    server = await startUpdateServer(packages);
  }, HOOK_LIMIT);
  after(async () => {
    await server?.stop();
    rmSync(packageFolder, { recursive: true, force: true });
  }, HOOK_LIMIT);

  describe('the update card (built-in prompt off)', () => {
    let app;
    before(async () => {
      server.offer = true;
      app = await launch({ binary: PAGE_FLOW_BINARY, env: server.env });
      await waitForPage(app.driver);
    }, HOOK_LIMIT);
    after(() => app?.quit(), HOOK_LIMIT);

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

  describe('installing from the card after a reload (built-in prompt off)', () => {
    let app;
    let updaterTemp;
    before(async () => {
      server.offer = true;
      server.package = 'deb';
      server.holdHalfway = true;
      server.halfwayReached = false;
      // The updater writes the verified package into the temporary folder,
      // where the recording launcher also keeps its record; the prompt is
      // dismissed (pkexec's 126).
      updaterTemp = tempDir('updater-tmp');
      writeFileSync(join(updaterTemp, 'launcher-exit-code'), '126');
      app = await launch({ binary: PAGE_FLOW_BINARY, env: { ...server.env, TMPDIR: updaterTemp } });
      await waitForPage(app.driver);
      // Two page loads, two checks that found the update.
      await waitForCard(app.driver);
      await app.driver.navigate().refresh();
      await waitForPage(app.driver);
    }, HOOK_LIMIT);
    after(async () => {
      server.holdHalfway = false;
      server.release();
      await app?.quit();
      rmSync(updaterTemp, { recursive: true, force: true });
    }, HOOK_LIMIT);

    test('one download: 50 % at half, the dpkg command, then the error box; the buttons work again', async () => {
      const { driver } = app;
      await waitForCard(driver);
      await recordStatuses(driver);
      await record(driver, 'core://update-download-progress', '__progress');
      const requestsBefore = server.packageRequests;
      await clickCardButton(driver, 'Installer maintenant');

      // Half the package has arrived and the server holds the rest.
      await driver.wait(async () => server.halfwayReached && /^\d+ %$/.test((await cardState(driver))?.progress ?? ''),
        20000, 'no download progress in the card');
      await driver.wait(async () => (await cardState(driver)).progress === '50 %', 10000, 'the progress stopped short of half');
      await sleep(500); // a second download would show by now
      assert.equal(server.packageRequests - requestsBefore, 1, 'one click started more than one download');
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

      // The rest arrives, the signature holds, the package goes to pkexec
      // with dpkg -i, and the user dismisses the prompt: an error.
      server.release();
      await driver.wait(async () => (await otherUpdateUi(driver)).message !== null, 20000, 'no error box');
      assert.deepEqual(await otherUpdateUi(driver), { message: INSTALL_FAILED, banner: false });
      const reported = await statuses(driver);
      assert.deepEqual(reported, [
        { status: 'PENDING', error: null },
        { status: 'DOWNLOADED', error: null },
        { status: 'ERROR', error: CANCELLED },
      ]);
      assert.equal(server.packageRequests - requestsBefore, 1);
      const progress = await driver.executeScript(() => window.__progress);
      const received = progress.reduce((sum, p) => sum + p.chunkLength, 0);
      assert.equal(received, packages.deb.bytes.length, 'the progress did not end at 100 % with the download');
      const calls = launcherCalls(updaterTemp);
      assert.equal(calls.length, 1, JSON.stringify(calls));
      assertDpkgCommand(calls[0], updaterTemp, packages.deb.bytes);
      assert.deepEqual(leftovers(updaterTemp), [], 'the package file outlived the installation');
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

  describe('the Linux installation (built-in prompt off)', () => {
    /**
     * Launches the page-flow copy with its own TMPDIR, offers `pkg`, clicks
     * "Installer maintenant" and returns the app, its TMPDIR and the driver.
     */
    async function installFromCard(pkg, exitCode) {
      server.offer = true;
      server.package = pkg;
      server.holdHalfway = false;
      const folder = tempDir('updater-tmp');
      writeFileSync(join(folder, 'launcher-exit-code'), String(exitCode));
      const app = await launch({ binary: PAGE_FLOW_BINARY, env: { ...server.env, TMPDIR: folder } });
      await waitForPage(app.driver);
      await waitForCard(app.driver);
      await recordStatuses(app.driver);
      await clickCardButton(app.driver, 'Installer maintenant');
      return { app, folder };
    }

    test('a signed .deb is verified, handed to pkexec dpkg -i, and the program restarts into it', async () => {
      const { app, folder } = await installFromCard('deb', 0);
      try {
        const deadline = Date.now() + 30000;
        while (launcherCalls(folder).length < 2 && Date.now() < deadline) await sleep(100);
        const calls = launcherCalls(folder);
        assert.equal(calls.length, 2, JSON.stringify(calls));
        assertDpkgCommand(calls[0], folder, packages.deb.bytes);
        // The restart: the same executable with the same arguments, not waited for.
        assert.deepEqual(calls[1], {
          program: realpathSync(PAGE_FLOW_BINARY), arguments: ['--automation'], waited: false, files: {},
        });
        // ... and this process ended once the restart had started.
        let ended = false;
        while (!ended && Date.now() < deadline) {
          ended = await app.driver.getTitle().then(() => false, () => true);
          if (!ended) await sleep(200);
        }
        assert.ok(ended, 'the old process kept running after the restart');
        assert.deepEqual(leftovers(folder), []);
      } finally {
        await app.quit();
        rmSync(folder, { recursive: true, force: true });
      }
    });

    const refusals = [
      ['a tampered .deb', 'tampered', /^Verify signature error: The signature verification failed$/],
      ['a signed package that is not a .deb', 'exe', new RegExp(`^${NOT_A_DEB.replace(/[.()]/g, '\\$&')}$`)],
    ];
    for (const [name, pkg, error] of refusals) {
      test(`${name}: nothing runs, the status is ERROR`, async () => {
        const { app, folder } = await installFromCard(pkg, 0);
        try {
          const { driver } = app;
          await driver.wait(async () => (await statuses(driver)).some((s) => s.status === 'ERROR'), 30000, 'no ERROR');
          const reported = await statuses(driver);
          assert.deepEqual(reported.map((s) => s.status), ['PENDING', 'DOWNLOADED', 'ERROR'], JSON.stringify(reported));
          assert.match(reported[2].error, error);
          await sleep(500);
          assert.deepEqual(launcherCalls(folder), [], 'something was run');
          assert.deepEqual(leftovers(folder), [], 'something was written');
          assert.equal((await otherUpdateUi(driver)).message, INSTALL_FAILED);
        } finally {
          await app.quit();
          rmSync(folder, { recursive: true, force: true });
        }
      });
    }
  });

  describe('the core\'s own question box (built-in prompt on)', () => {
    test('with nothing newer, neither the card nor any box appears', async () => {
      server.offer = false;
      const before = server.manifestRequests;
      const app = await launch({ binary: PROMPT_FLOW_BINARY, env: server.env });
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
      const app = await launch({ binary: PROMPT_FLOW_BINARY, env: server.env });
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
