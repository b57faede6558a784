// A shared server that keeps a command waiting: another session (psql, as
// another workstation or an administrator would) holds a lock on the table a
// voucher is written to. The voucher's command waits on the books' worker
// while the window goes on answering (the app's version, a click), then ends
// with the French refusal when the server's lock_timeout fires, and nothing
// of it is kept. The program's lock_timeout is lowered for the run through
// TAMAREL_PG_LOCK_TIMEOUT_MS so the test waits seconds, not the default 10 s.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';

const ROOT = resolve(import.meta.dirname, '..', '..');
const CLUSTER = join('/tmp', `tamarel-e2e-slow-${process.pid}`);
const LOCK_TIMEOUT_MS = 6000;
const TOO_SLOW = "Le serveur de base de données n'a pas répondu à temps : un autre poste garde peut-être ces "
  + 'données ouvertes. Réessayez dans un moment.';

const cluster = (action) => execFileSync(join(ROOT, 'scripts', 'pg-test-cluster.sh'), [action, CLUSTER],
  { encoding: 'utf8' });

// A psql session of its own; `run(sql)` sends statements and resolves with
// psql's output once the marker the statements end with comes back.
function psqlSession() {
  const child = spawn('psql', ['-h', CLUSTER, '-U', 'tamarel', '-d', 'postgres', '-q', '-A', '-t', '-v', 'ON_ERROR_STOP=1'],
    { stdio: ['pipe', 'pipe', 'pipe'] });
  let output = '';
  let errors = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { errors += chunk; });
  let count = 0;
  return {
    async run(sql, limitMs = 10000) {
      count += 1;
      const marker = `done-${count}`;
      child.stdin.write(`${sql}\nSELECT '${marker}';\n`);
      const start = Date.now();
      while (!output.includes(marker)) {
        if (Date.now() - start > limitMs || child.exitCode !== null) throw new Error(`psql: ${errors || 'no answer'}`);
        await sleep(20);
      }
      const text = output;
      output = '';
      return text.replace(marker, '').trim();
    },
    close() {
      child.stdin.end();
      return new Promise((done) => (child.exitCode !== null ? done() : child.on('exit', done)));
    },
  };
}

// Sends `cmd` from the page without waiting: the outcome and the time it
// took land in window.__slowCommand.
async function sendAndKeepGoing(driver, cmd, args) {
  await driver.executeScript((cmd, args) => {
    const state = { start: performance.now() };
    window.__slowCommand = state;
    const draw = () => window.crypto.getRandomValues(new Uint32Array(1))[0];
    const ok = draw();
    const error = draw();
    const settle = (outcome) => {
      state.outcome = outcome;
      state.ms = performance.now() - state.start;
    };
    window[`_${ok}`] = (value) => settle({ ok: value });
    window[`_${error}`] = (text) => settle({ error: text });
    window.__CORE_IPC__({ cmd, callback: ok, error, ...args });
  }, cmd, args);
}

// The milliseconds of `count` getAppVersion calls, one after another, timed in the page.
function versionTimes(driver, count) {
  return driver.executeAsyncScript((count, done) => {
    const once = () => new Promise((resolve) => {
      const start = performance.now();
      const draw = () => window.crypto.getRandomValues(new Uint32Array(1))[0];
      const ok = draw();
      const error = draw();
      const settle = (value) => resolve({ value, ms: performance.now() - start, at: performance.now() });
      window[`_${ok}`] = settle;
      window[`_${error}`] = settle;
      window.__CORE_IPC__({ cmd: 'core', __coreModule: 'App', message: { cmd: 'getAppVersion' }, callback: ok, error });
    });
    (async () => {
      const times = [];
      for (let i = 0; i < count; i += 1) times.push(await once());
      done(times);
    })();
  }, count);
}

describe('a shared server that keeps a command waiting', () => {
  let app;
  let holder;

  before(async () => {
    cluster('start');
    const workdir = tempDir('slow-server');
    writeFileSync(join(workdir, 'base-partagee.json'), JSON.stringify({
      version: 1, engine: 'postgresql', host: CLUSTER, port: 5432, database: 'postgres', user: 'tamarel',
    }));
    app = await launch({ workdir, env: { TAMAREL_PG_LOCK_TIMEOUT_MS: String(LOCK_TIMEOUT_MS) } });
    await waitForPage(app.driver);
    holder = psqlSession();
  });
  after(async () => {
    await holder?.close();
    await app?.quit();
    cluster('stop');
  });

  test('the window answers while a voucher waits on a held lock, which ends in the French refusal', async (t) => {
    const { driver } = app;
    const today = new Date().toLocaleDateString('sv-SE');
    const piece = { date: today, journal: 'CA', libelle: 'Vente bloquée', reference: 'LOCK-1', lignes: [
      { compte: '571', libelle: '', debit: 9000, credit: 0 }, { compte: '701', libelle: '', debit: 0, credit: 9000 }] };
    // The books answer before the lock: the voucher's table exists, and the
    // idle figure of the version call is taken here.
    assert.ok('ok' in await invoke(driver, 'get_comptes'));
    const idle = await versionTimes(driver, 10);

    await holder.run('BEGIN; LOCK TABLE pieces IN ACCESS EXCLUSIVE MODE;');
    await sendAndKeepGoing(driver, 'add_piece', { piece });
    await sleep(300);

    // While the voucher waits: the core's own service answers, a click
    // answers, and the window paints.
    const busy = await versionTimes(driver, 10);
    assert.ok(busy.every(({ value }) => value === '1.0.1'), JSON.stringify(busy));
    const dark = await driver.executeScript(() => document.body.classList.contains('dark-mode'));
    const clickStart = Date.now();
    await driver.findElement(By.css(`button[title="${dark ? 'Mode clair' : 'Mode sombre'}"]`)).click();
    await driver.wait(() => driver.executeScript((dark) => document.body.classList.contains('dark-mode') !== dark, dark),
      2000, 'the click was not answered');
    const clickMs = Date.now() - clickStart;
    const clickedAt = await driver.executeScript(() => performance.now());
    await app.screenshot('slow-server-window-answers-while-a-command-waits');

    await driver.wait(() => driver.executeScript(() => window.__slowCommand.outcome !== undefined),
      LOCK_TIMEOUT_MS + 10000, 'the voucher never ended');
    const ended = await driver.executeScript(() => ({ ...window.__slowCommand }));
    const endedAt = ended.start + ended.ms;
    t.diagnostic(`add_piece ended after ${ended.ms.toFixed(0)} ms (lock_timeout ${LOCK_TIMEOUT_MS} ms); the version `
      + `calls ended ${(endedAt - busy.at(-1).at).toFixed(0)} ms and the click ${(endedAt - clickedAt).toFixed(0)} ms before it`);
    assert.deepEqual(ended.outcome, { error: TOO_SLOW });
    assert.ok(ended.ms >= LOCK_TIMEOUT_MS, `ended after ${ended.ms} ms`);
    // Everything above was answered while the voucher still waited.
    assert.ok(busy.at(-1).at < endedAt && clickedAt < endedAt, JSON.stringify({ busy, clickedAt, ended }));

    // The lock goes: nothing of the voucher was kept, and the books answer again.
    await holder.run('ROLLBACK;');
    const listed = await invoke(driver, 'get_pieces', { du: `${today.slice(0, 4)}-01-01`, au: `${today.slice(0, 4)}-12-31` });
    assert.ok('ok' in listed, JSON.stringify(listed));
    assert.equal(listed.ok.pieces.filter((p) => p.libelle === 'Vente bloquée').length, 0);
    assert.equal(await holder.run("SELECT count(*) FROM pieces WHERE libelle = 'Vente bloquée';"), '0');
    assert.ok('ok' in await invoke(driver, 'add_piece', { piece }));

    const figures = (times) => {
      const ms = times.map((x) => x.ms).sort((a, b) => a - b);
      return `median ${ms[Math.floor(ms.length / 2)].toFixed(2)} ms, max ${ms[ms.length - 1].toFixed(2)} ms`;
    };
    t.diagnostic(`getAppVersion, idle: ${figures(idle)}; while add_piece waits on the lock: ${figures(busy)}`);
    t.diagnostic(`theme click answered in ${clickMs} ms while add_piece waited`);
    console.log(JSON.stringify({ slowServer: { idle, busy, clickMs, commandMs: ended.ms } }));
  });
});
