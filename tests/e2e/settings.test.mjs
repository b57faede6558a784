// The settings dialog in the real application: a backup written through the
// real GTK save dialog (driven with xdotool), a damaged copy refused on
// restore with the French text and nothing lost, a good copy restored (the
// replaced books kept, the page reloaded), and the article list exported as
// CSV through the same dialog and read back.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, copyFileSync, existsSync, openSync, readdirSync, readFileSync, statSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';
import { parseCsv } from './lib/csv.mjs';
import { findWindow, screenPng, typePathInto, windowShown } from './lib/native.mjs';

const DAMAGED_TEXT =
  "Cette sauvegarde est endommagée (contrôle d'intégrité en échec) : la restauration est annulée, vos données sont inchangées.";

const PIPE_TEXT = "Ce fichier n'est pas un fichier ordinaire (tube, périphérique ou dossier) : la restauration est "
  + "annulée. Rien n'a été modifié.";

const ARTICLES = [
  { code: 'RIZ-25', nom: 'Riz; sac "25 kg"', quantite: 12, seuil_min: 5, prix_unitaire: 18500, categorie: 'Alimentation' },
  { code: 'HUI-01', nom: 'Huile\nde palme', quantite: 3, seuil_min: 4, prix_unitaire: 1250, categorie: 'Alimentation' },
  { code: 'CAH-02', nom: 'Cahier à spirale', quantite: 40, seuil_min: 10, prix_unitaire: 600, categorie: 'Papeterie' },
];

const today = () => new Date().toLocaleDateString('sv-SE'); // AAAA-MM-JJ, local time

const sqlite = (path, sql) => execFileSync('sqlite3', [path, sql], { encoding: 'utf8' }).trim();

/** Overwrites `length` bytes in the middle of the file at `path`. */
function damageMiddle(path, length) {
  const fd = openSync(path, 'r+');
  const bytes = Buffer.alloc(length, 0xa5);
  writeSync(fd, bytes, 0, length, Math.floor(statSync(path).size / 2));
  closeSync(fd);
}

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space(.)='${text}']`);

describe('settings: backups and CSV export', () => {
  let app;
  let driver;
  const files = tempDir('files');

  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver);
    for (const article of ARTICLES) {
      const added = await invoke(driver, 'add_article', { article });
      assert.deepEqual(added, { ok: 'Article ajouté avec succès' });
    }
    await driver.executeScript(() => { window.__notReloaded = true; });
  });
  after(async () => app?.quit());

  async function openSettings() {
    if ((await driver.findElements(By.css('[role="dialog"][aria-label="Paramètres"]'))).length) return;
    await driver.findElement(By.css('button[title="Profil"]')).click();
    await driver.findElement(byText('a', 'Paramètres')).click();
    await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][aria-label="Paramètres"]'))).length === 1,
      5000, 'the settings dialog did not open');
  }

  const messageText = (selector) => driver.executeScript((s) => document.querySelector(s)?.textContent ?? null, selector);

  test('"Paramètres" opens the dialog over the page, with the day\'s automatic copy listed', async () => {
    await openSettings();
    await driver.wait(() => driver.executeScript(() => document.querySelector('.backup-list') !== null), 5000,
      'the automatic copies were not listed');
    const state = await driver.executeScript(() => ({
      path: window.location.pathname,
      hash: window.location.hash,
      copies: [...document.querySelectorAll('.backup-list .backup-name')].map((e) => e.textContent),
      buttons: [...document.querySelectorAll('.settings-actions button')].map((b) => b.textContent),
    }));
    assert.equal(state.path, '/');
    assert.equal(state.hash, '');
    assert.deepEqual(state.buttons, ['Sauvegarder', 'Restaurer']);
    assert.deepEqual(state.copies, [`tamarel-${today()}.db`]);
    assert.ok(existsSync(join(app.workdir, 'sauvegardes', `tamarel-${today()}.db`)));
    await waitForPaint(driver);
    await app.screenshot('settings-dialog');
  });

  test('"Sauvegarder" writes the copy the user names in the native save dialog', async () => {
    await openSettings();
    const target = join(files, 'ma-sauvegarde.db');
    await driver.findElement(byText('button', 'Sauvegarder')).click();
    const dialog = await findWindow('Sauvegarder la base de données');
    // The page keeps answering while the dialog is up: the dialog does not block the main thread.
    assert.deepEqual((await invoke(driver, 'get_articles')).ok.map((a) => a.code), ARTICLES.map((a) => a.code));
    await new Promise((done) => setTimeout(done, 800));
    await screenPng('native-save-dialog');
    await typePathInto(dialog, target);
    await driver.wait(async () => (await messageText('.file-message-ok')) !== null, 10000, 'no result shown');
    assert.equal(await messageText('.file-message-ok'), `Sauvegarde enregistrée : ${target}`);
    assert.equal(await windowShown('Sauvegarder la base de données'), false);
    assert.equal(sqlite(target, 'PRAGMA integrity_check'), 'ok');
    assert.equal(sqlite(target, 'SELECT group_concat(code) FROM (SELECT code FROM articles ORDER BY id)'), 'RIZ-25,HUI-01,CAH-02');
  });

  test('"Restaurer" refuses a damaged copy with the French text and loses nothing', async () => {
    await openSettings();
    const damaged = join(files, 'abimee.db');
    copyFileSync(join(files, 'ma-sauvegarde.db'), damaged);
    // Enough rows that the middle of the file is data, then damage it.
    sqlite(damaged, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) SELECT 'X' || i, 'Article ' || i, i, 1, 100, 'Divers' FROM n;");
    damageMiddle(damaged, 8192);
    await driver.findElement(byText('button', 'Restaurer')).click();
    const dialog = await findWindow('Restaurer une sauvegarde');
    await typePathInto(dialog, damaged, { open: true });
    await driver.wait(async () => (await messageText('[role="dialog"] [role="alert"]')) !== null, 10000, 'no refusal shown');
    assert.equal(await messageText('[role="dialog"] [role="alert"]'), DAMAGED_TEXT);
    await waitForPaint(driver);
    await app.screenshot('settings-restore-refused');
    assert.deepEqual((await invoke(driver, 'get_articles')).ok.map((a) => a.code), ARTICLES.map((a) => a.code));
    assert.equal(await driver.executeScript(() => window.__notReloaded), true);
    assert.equal(sqlite(join(app.workdir, 'tamarel.db'), 'PRAGMA integrity_check'), 'ok');
    // The day's copy and the anchor of its chain's end, nothing else.
    assert.deepEqual(readdirSync(join(app.workdir, 'sauvegardes')).sort(), [`tamarel-${today()}.ancre.json`, `tamarel-${today()}.db`]);
  });

  test('"Restaurer" refuses a named pipe at once, and the window goes on answering', async () => {
    await openSettings();
    const pipe = join(files, 'tube.db');
    execFileSync('mkfifo', [pipe]);
    await driver.findElement(byText('button', 'Restaurer')).click();
    await typePathInto(await findWindow('Restaurer une sauvegarde'), pipe, { open: true });
    await driver.wait(async () => (await messageText('[role="dialog"] [role="alert"]')) !== null, 10000, 'no refusal shown');
    assert.equal(await messageText('[role="dialog"] [role="alert"]'), PIPE_TEXT);
    assert.deepEqual((await invoke(driver, 'get_articles')).ok.map((a) => a.code), ARTICLES.map((a) => a.code));
    assert.equal(await driver.executeScript(() => window.__notReloaded), true);
    // The day's copy and the anchor of its chain's end, nothing else.
    assert.deepEqual(readdirSync(join(app.workdir, 'sauvegardes')).sort(), [`tamarel-${today()}.ancre.json`, `tamarel-${today()}.db`]);
  });

  test('"Restaurer" puts a good copy back, keeps the replaced books, and reloads the page', async () => {
    const extra = { ...ARTICLES[2], code: 'EXTRA-9', nom: 'Ajouté après la sauvegarde' };
    assert.deepEqual(await invoke(driver, 'add_article', { article: extra }), { ok: 'Article ajouté avec succès' });
    await openSettings();
    const copy = join(files, 'ma-sauvegarde.db');
    await driver.findElement(byText('button', 'Restaurer')).click();
    await typePathInto(await findWindow('Restaurer une sauvegarde'), copy, { open: true });
    await driver.wait(async () => (await messageText('.file-message-ok')) !== null, 10000, 'no result shown');
    assert.equal(await messageText('.file-message-ok'), `Données restaurées depuis : ${copy}`);
    await driver.wait(() => driver.executeScript(() => window.__notReloaded === undefined), 10000, 'the page did not reload');
    await waitForPage(driver);
    assert.deepEqual((await invoke(driver, 'get_articles')).ok.map((a) => a.code), ARTICLES.map((a) => a.code));
    const kept = readdirSync(join(app.workdir, 'sauvegardes')).filter((name) => name.endsWith('-avant-restauration.db'));
    assert.equal(kept.length, 1);
    const keptFile = join(app.workdir, 'sauvegardes', kept[0]);
    assert.equal(sqlite(keptFile, 'PRAGMA integrity_check'), 'ok');
    assert.equal(sqlite(keptFile, "SELECT count(*) FROM articles WHERE code = 'EXTRA-9'"), '1');
  });

  test('"Exporter CSV" on Stock writes the articles for a French spreadsheet', async () => {
    const close = await driver.findElements(byText('button', 'Fermer'));
    if (close.length) await close[0].click();
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Stock']")).click();
    await driver.wait(async () => (await driver.findElements(byText('button', 'Exporter CSV'))).length === 1, 5000);
    const target = join(files, 'articles.csv');
    await driver.findElement(byText('button', 'Exporter CSV')).click();
    const dialog = await findWindow('Exporter les articles');
    await typePathInto(dialog, target);
    await driver.wait(async () => (await messageText('.table-toolbar .file-message-ok')) !== null, 10000, 'no result shown');
    assert.equal(await messageText('.table-toolbar [role="status"]'), `Liste exportée : ${target}`);
    await waitForPaint(driver);
    await app.screenshot('stock-exported');

    const bytes = readFileSync(target);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const text = bytes.subarray(3).toString('utf8');
    assert.ok(text.endsWith('\r\n'));
    assert.deepEqual(parseCsv(text), [
      ['Code', 'Nom', 'Catégorie', 'Quantité', 'Seuil min', 'Prix de vente'],
      ...ARTICLES.map((a) => [a.code, a.nom, a.categorie, String(a.quantite), String(a.seuil_min), String(a.prix_unitaire)]),
    ]);
  });
});
