// Launching the real Tamarel executable under WebKitWebDriver for
// end-to-end tests, and the helpers the test files share.
//
// Every launch gets its own WebKitWebDriver process (one session per driver),
// its own working directory (where tamarel.db is created) and its own
// XDG_DATA_HOME / XDG_CACHE_HOME (where the web view keeps local storage), so
// tests never see each other's data. Pass the same `dataHome` (and
// `workdir`) to a second launch to model a restart.
//
// The executable is found through `binary` or the TAMAREL_BINARY variable
// that scripts/run-e2e.sh sets; the X display is the DISPLAY of the caller.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { Builder } from 'selenium-webdriver';

/** A fresh empty directory under the system's temporary folder. */
export function tempDir(prefix) {
  return mkdtempSync(join(tmpdir(), `tamarel-e2e-${prefix}-`));
}

/** A TCP port that was free a moment ago. */
async function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/** Waits until the driver answers its status request; throws after `limitMs`. */
async function waitForDriver(port, driverProcess, limitMs = 20000) {
  const deadline = Date.now() + limitMs;
  while (Date.now() < deadline) {
    if (driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driverProcess.exitCode}`);
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error('WebKitWebDriver did not start');
}

async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((done) => child.once('exit', done));
  child.kill('SIGTERM');
  const stopped = await Promise.race([ended.then(() => true), sleep(5000).then(() => false)]);
  if (!stopped) child.kill('SIGKILL');
}

/**
 * Starts the application under WebKitWebDriver and opens a session on it.
 *
 * @param {object} [options]
 * @param {string} [options.binary]   absolute path of the executable (default: TAMAREL_BINARY)
 * @param {string} [options.workdir]  working directory of the process (default: a fresh one)
 * @param {string} [options.dataHome] XDG_DATA_HOME of the process (default: a fresh one)
 * @param {object} [options.env]      extra environment variables for the process
 * @returns {Promise<{driver, workdir, dataHome, quit: () => Promise<void>, screenshot: (name) => Promise<string>}>}
 *   `quit()` ends the session (which ends the application) and the driver;
 *   `screenshot(name)` writes <screenshot folder>/<name>.png and returns its path.
 */
export async function launch({ binary, workdir, dataHome, env = {} } = {}) {
  binary ??= process.env.TAMAREL_BINARY;
  if (!binary) throw new Error('set TAMAREL_BINARY (scripts/run-e2e.sh does) or pass `binary`');
  binary = resolve(binary);
  workdir ??= tempDir('work');
  dataHome ??= tempDir('data');
  const cacheHome = tempDir('cache');
  // WebKitWebDriver takes its port on the command line, so the port is one
  // that was free a moment ago; should another program take it first, the
  // driver exits at once and a fresh port is tried.
  let port;
  let driverProcess;
  let driverErrors = '';
  for (let attempt = 1; ; attempt += 1) {
    port = await freePort();
    driverErrors = '';
    driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
      cwd: workdir,
      env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: cacheHome, ...env },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    driverProcess.stderr.on('data', (chunk) => {
      driverErrors += chunk;
    });
    try {
      await waitForDriver(port, driverProcess);
      break;
    } catch (error) {
      await stopProcess(driverProcess);
      if (driverProcess.exitCode === null || attempt === 3) throw new Error(`${error.message}\n${driverErrors}`);
    }
  }

  let driver;
  try {
    driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: 'tamarel',
        'webkitgtk:browserOptions': { binary, args: ['--automation'] },
      })
      .build();
  } catch (error) {
    await stopProcess(driverProcess);
    throw new Error(`could not open a session: ${error.message}\n${driverErrors}`);
  }

  return {
    driver,
    workdir,
    dataHome,
    async quit() {
      try {
        await driver.quit();
      } catch {
        // the application may already be gone
      }
      await stopProcess(driverProcess);
    },
    async screenshot(name) {
      const folder = process.env.TAMAREL_E2E_SCREENSHOTS ?? join(tmpdir(), 'tamarel-e2e-screenshots');
      mkdirSync(folder, { recursive: true });
      const path = join(folder, `${name}.png`);
      writeFileSync(path, await driver.takeScreenshot(), 'base64');
      return path;
    },
  };
}

/**
 * Waits until the page has loaded, its script has rendered into #root (or,
 * for a page without #root, into <body>) and that content has been painted,
 * so a screenshot shows it. Throws after `limitMs`.
 */
export async function waitForPage(driver, limitMs = 20000, { keepIdentityPrompt = false } = {}) {
  await driver.wait(
    () =>
      driver.executeScript(() => {
        const root = document.getElementById('root') ?? document.body;
        return document.readyState === 'complete' && root !== null && root.childElementCount > 0;
      }),
    limitMs,
    'the page did not render',
  );
  await waitForPaint(driver);
  if (!keepIdentityPrompt) await putOffIdentityPrompt(driver);
}

/**
 * Fresh books carry no company identity, so the page asks for it at start
 * over everything else; a test about something else puts the question off
 * ("Plus tard") as a user would, however late a cold start draws it.
 * Nothing happens when the books have an identity or cannot answer.
 */
export async function putOffIdentityPrompt(driver) {
  const answer = await invoke(driver, 'get_identite_entreprise', {}, 10000);
  if (!answer || !('ok' in answer) || answer.ok !== null) return;
  const shown = await driver
    .wait(() => driver.executeScript(() => document.querySelector('.identity-prompt') !== null), 15000)
    .catch(() => false);
  if (!shown) return;
  await driver.executeScript(() => [...document.querySelectorAll('.identity-prompt button')]
    .find((b) => b.textContent === 'Plus tard')?.click());
  await driver.wait(() => driver.executeScript(() => document.querySelector('.identity-prompt') === null), 5000);
  await waitForPaint(driver);
}

/** Resolves once the web view has painted the current content (two frames). */
export async function waitForPaint(driver) {
  await driver.executeAsyncScript((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
}

/**
 * Calls a core command through the bridge exactly as the page does
 * (window.__CORE_IPC__ with two one-shot callbacks) and reports the outcome:
 * `{ ok: value }`, `{ error: text }`, or `{ pending: true }` when neither
 * callback ran within `waitMs`.
 */
export async function invoke(driver, cmd, args = {}, waitMs = 5000) {
  await driver.manage().setTimeouts({ script: waitMs + 5000 });
  return driver.executeAsyncScript(
    (cmd, args, waitMs, done) => {
      const draw = () => window.crypto.getRandomValues(new Uint32Array(1))[0];
      const ok = draw();
      const error = draw();
      const timer = setTimeout(() => done({ pending: true }), waitMs);
      const settle = (outcome) => {
        clearTimeout(timer);
        delete window[`_${ok}`];
        delete window[`_${error}`];
        done(outcome);
      };
      Object.defineProperty(window, `_${ok}`, { value: (v) => settle({ ok: v }), writable: false, configurable: true });
      Object.defineProperty(window, `_${error}`, {
        value: (e) => settle({ error: e }),
        writable: false,
        configurable: true,
      });
      window.__CORE_IPC__({ cmd, callback: ok, error, ...args });
    },
    cmd,
    args,
    waitMs,
  );
}
