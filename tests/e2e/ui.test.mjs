// The page in the real application: routes, history, the theme across a
// restart, saving an article through its dialog, and screenshots of every
// page in both themes (written to tests/e2e/screenshots/, kept out of git).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), 'screenshots');

const ROUTES = [
  { path: '/', link: 'Tableau de bord', title: 'Tableau de bord', shot: 'dashboard' },
  { path: '/achats', link: 'Achats', title: 'Gestion des achats', shot: 'achats' },
  { path: '/stock', link: 'Stock', title: 'Gestion du stock', shot: 'stock' },
  { path: '/comptabilite', link: 'Comptabilité', title: 'Comptabilité OHADA', shot: 'comptabilite' },
  { path: '/rapports', link: 'Rapports', title: 'Rapports et états financiers', shot: 'rapports' },
];

/** What the page shows: its path, the page title, the active links, the theme. */
function pageState(driver) {
  return driver.executeScript(() => ({
    path: window.location.pathname,
    title: document.querySelector('main.main-content .page-header h2')?.textContent ?? null,
    active: [...document.querySelectorAll('.nav-link.active')].map((a) => a.textContent),
    dark: document.body.classList.contains('dark-mode'),
    stored: window.localStorage.getItem('darkMode'),
  }));
}

/** Waits until the page shows the title `title`, then returns its state. */
async function waitForTitle(driver, title) {
  await driver.wait(async () => (await pageState(driver)).title === title, 10000, `page "${title}" not shown`);
  return pageState(driver);
}

/** Waits until the record list of the current page has left its loading line. */
async function waitForList(driver) {
  await driver.wait(
    () => driver.executeScript(() => !document.querySelector('.table-empty')?.textContent.startsWith('Chargement')),
    10000,
    'the list did not load',
  );
}

const clickLink = async (driver, label) => driver.findElement(By.xpath(`//nav[@class='sidebar']//a[span='${label}']`)).click();
const clickButton = async (driver, text) => driver.findElement(By.xpath(`//button[normalize-space(.)='${text}']`)).click();
const field = (driver, label) => driver.findElement(By.xpath(`//div[@class='modal']//div[@class='form-group'][label='${label}']/*[2]`));

/** Fills the "Nouvel article" dialog (already open) and presses "Enregistrer". */
async function saveArticle(driver, article) {
  await field(driver, 'Code article').sendKeys(article.code);
  await field(driver, 'Nom').sendKeys(article.nom);
  await field(driver, 'Catégorie').findElement(By.xpath(`option[.='${article.categorie}']`)).click();
  await field(driver, 'Quantité initiale').sendKeys(String(article.quantite));
  await field(driver, 'Seuil minimum').sendKeys(String(article.seuil_min));
  await field(driver, 'Prix de vente (FCFA)').sendKeys(String(article.prix_unitaire));
  await clickButton(driver, 'Enregistrer');
}

/** The codes listed in the stock table. */
const listedCodes = (driver) => driver.executeScript(() =>
  [...document.querySelectorAll('.table tbody tr:not(.table-empty)')].map((tr) => tr.cells[0].textContent));

/** Writes a screenshot of the window to tests/e2e/screenshots/<name>.png once painted. */
async function screenshot(driver, name) {
  await sleep(1000); // let the drop-down and card animations end
  await waitForPaint(driver);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(join(SCREENSHOTS, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

const ARTICLE = { code: 'ART-101', nom: 'Classeur à levier', categorie: 'Papeterie', quantite: 12, seuil_min: 20, prix_unitaire: 1500 };

describe('page navigation', () => {
  let app;
  let origin;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
    origin = new URL(await app.driver.getCurrentUrl()).origin;
    if (origin === 'null') origin = (await app.driver.getCurrentUrl()).replace(/\/$/, '');
  });
  after(() => app?.quit());

  test('every route renders its page, loaded directly or through its link', async () => {
    for (const route of ROUTES) {
      await app.driver.get(`${origin}${route.path}`);
      await waitForPage(app.driver);
      assert.deepEqual(await waitForTitle(app.driver, route.title), {
        path: route.path, title: route.title, active: [route.link], dark: false, stored: 'false',
      });
    }
    for (const route of [...ROUTES].reverse()) {
      await clickLink(app.driver, route.link);
      const state = await waitForTitle(app.driver, route.title);
      assert.deepEqual([state.path, state.active], [route.path, [route.link]]);
    }
  });

  test('a path that matches no route shows the frame over an empty main area', async () => {
    await app.driver.get(`${origin}/inconnu`);
    await waitForPage(app.driver);
    const main = await app.driver.executeScript(() => [
      document.querySelector('main.main-content').childElementCount,
      document.querySelectorAll('.nav-link').length,
    ]);
    assert.deepEqual(main, [0, 5]);
  });

  test('back and forward restore the pages without loading the document', async () => {
    await app.driver.get(`${origin}/`);
    await waitForPage(app.driver);
    await app.driver.executeScript(() => { window.__sameDocument = true; });
    await clickLink(app.driver, 'Stock');
    await waitForTitle(app.driver, 'Gestion du stock');
    await clickLink(app.driver, 'Rapports');
    await waitForTitle(app.driver, 'Rapports et états financiers');
    await app.driver.navigate().back();
    assert.equal((await waitForTitle(app.driver, 'Gestion du stock')).path, '/stock');
    await app.driver.navigate().back();
    assert.equal((await waitForTitle(app.driver, 'Tableau de bord')).path, '/');
    await app.driver.navigate().forward();
    assert.equal((await waitForTitle(app.driver, 'Gestion du stock')).path, '/stock');
    assert.equal(await app.driver.executeScript(() => window.__sameDocument), true);
  });
});

describe('data and theme across a restart', () => {
  const workdir = tempDir('ui-work');
  const dataHome = tempDir('ui-data');
  let app;
  after(() => app?.quit());

  test('the theme, and an article added through the dialog, survive a restart', async () => {
    app = await launch({ workdir, dataHome });
    await waitForPage(app.driver);
    assert.equal((await pageState(app.driver)).stored, 'false');
    await app.driver.findElement(By.css('button[title="Mode sombre"]')).click();
    await app.driver.wait(async () => (await pageState(app.driver)).stored === 'true', 5000, 'the theme was not stored');
    assert.equal(await app.driver.executeScript(() => document.body.className), 'dark-mode');

    await clickLink(app.driver, 'Stock');
    await waitForTitle(app.driver, 'Gestion du stock');
    await waitForList(app.driver);
    assert.deepEqual(await listedCodes(app.driver), []);
    await clickButton(app.driver, 'Nouvel article');
    await saveArticle(app.driver, ARTICLE);
    await app.driver.wait(async () => (await listedCodes(app.driver)).includes(ARTICLE.code), 10000, 'the article is not listed');
    assert.equal(await app.driver.executeScript(() => document.querySelector('.modal')), null);
    await app.quit();

    app = await launch({ workdir, dataHome });
    await waitForPage(app.driver);
    const state = await pageState(app.driver);
    assert.deepEqual([state.dark, state.stored], [true, 'true']);
    assert.ok(await app.driver.findElement(By.css('button[title="Mode clair"]')));
    await clickLink(app.driver, 'Stock');
    await waitForList(app.driver);
    const row = await app.driver.executeScript(() => [...document.querySelector('.table tbody tr').cells].map((td) => td.textContent));
    assert.deepEqual(row.slice(0, 5), [ARTICLE.code, ARTICLE.nom, ARTICLE.categorie, '12', '20']);
    assert.equal(row[7], 'Stock bas');
  });

  test('a second article with the same code is refused in French and stores nothing', async () => {
    await clickButton(app.driver, 'Nouvel article');
    await saveArticle(app.driver, { ...ARTICLE, nom: 'Doublon' });
    const alert = await app.driver.wait(
      () => app.driver.executeScript(() => document.querySelector('.modal .form-error')?.textContent),
      10000,
      'no error shown',
    );
    assert.equal(alert, 'Ce code article existe déjà.');
    assert.equal(await field(app.driver, 'Nom').getAttribute('value'), 'Doublon');
    const stored = await invoke(app.driver, 'get_articles');
    assert.deepEqual(stored.ok.map((a) => [a.code, a.nom]), [[ARTICLE.code, ARTICLE.nom]]);
    await clickButton(app.driver, 'Annuler');
  });
});

describe('screenshots of every page in both themes', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
    // A few records, so the lists show rows.
    const adds = [
      ['add_article', { article: { code: 'ART-001', nom: 'Cahier 100 pages', quantite: 150, seuil_min: 50, prix_unitaire: 500, categorie: 'Fournitures' } }],
      ['add_article', { article: { code: 'ART-002', nom: 'Stylo bleu', quantite: 30, seuil_min: 100, prix_unitaire: 150, categorie: 'Fournitures' } }],
      ['add_achat', { achat: { date: '2026-04-25', fournisseur: 'Fournisseur A', reference: 'ACH-001', montant: 450000, statut: 'Payé' } }],
      ['add_achat', { achat: { date: '2026-04-23', fournisseur: 'Fournisseur B', reference: 'ACH-002', montant: 320000, statut: 'En attente' } }],
      ['add_ecriture', { ecriture: { date: '2026-04-25', compte: '601', libelle: 'Achat de marchandises', debit: 450000, credit: 0, piece: 'FAC-001' } }],
      ['add_ecriture', { ecriture: { date: '2026-04-25', compte: '401', libelle: 'Fournisseur A', debit: 0, credit: 450000, piece: 'FAC-001' } }],
    ];
    for (const [cmd, args] of adds) assert.ok('ok' in (await invoke(app.driver, cmd, args)), cmd);
  });
  after(() => app?.quit());

  for (const theme of ['light', 'dark']) {
    test(`${theme} theme`, async () => {
      const dark = theme === 'dark';
      if ((await pageState(app.driver)).dark !== dark) {
        await app.driver.findElement(By.css(`button[title="${dark ? 'Mode sombre' : 'Mode clair'}"]`)).click();
      }
      for (const route of ROUTES) {
        await clickLink(app.driver, route.link);
        await waitForTitle(app.driver, route.title);
        await waitForList(app.driver);
        assert.equal((await pageState(app.driver)).dark, dark);
        await screenshot(app.driver, `${route.shot}-${theme}`);
      }
      await clickLink(app.driver, 'Stock');
      await clickButton(app.driver, 'Nouvel article');
      await screenshot(app.driver, `stock-dialog-${theme}`);
      await clickButton(app.driver, 'Annuler');
      for (const menu of ['Notifications', 'Profil']) {
        const button = await app.driver.findElement(By.css(`button[title="${menu}"]`));
        await button.click();
        await screenshot(app.driver, `${menu.toLowerCase()}-${theme}`);
        await button.click();
      }
    });
  }

  test('a download that no card follows shows the banner, closable after an error', async () => {
    const { driver } = app;
    // The page checks for updates 3 s after each load; here the check fails
    // (no update server). Record the statuses from a fresh load on, and wait
    // for that failure so that it cannot mix with the events below.
    await driver.navigate().refresh();
    await waitForPage(driver);
    const handler = await driver.executeScript(() => {
      window.__statuses = [];
      const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
      Object.defineProperty(window, `_${id}`, { value: (e) => window.__statuses.push(e.payload), configurable: true });
      return id;
    });
    const listen = { cmd: 'listen', event: 'core://update-status', windowLabel: null, handler };
    assert.equal(typeof (await invoke(driver, 'core', { __coreModule: 'Event', message: listen })).ok, 'number');
    await driver.wait(() => driver.executeScript(() => window.__statuses.length > 0), 20000, 'the check reported nothing');
    assert.equal(await driver.executeScript(() => document.querySelector('.update-banner')), null);

    // The prompt flow reports its download through events alone.
    const emit = (event, payload) => invoke(driver, 'core', { __coreModule: 'Event', message: { cmd: 'emit', event, payload } });
    await emit('core://update-download-progress', { chunkLength: 420000, contentLength: 1000000 });
    await driver.wait(
      () => driver.executeScript(() => document.querySelector('.update-banner .update-progress-text')?.textContent === '42 %'),
      5000, 'no progress in the banner');
    await screenshot(driver, 'update-banner-progress');
    await emit('core://update-status', { status: 'ERROR', error: 'Network error: connection reset' });
    await driver.wait(
      () => driver.executeScript(() => document.querySelector('.update-banner-title')?.textContent
        === 'Erreur lors de la mise à jour : Network error: connection reset'),
      5000, 'no error in the banner');
    await screenshot(driver, 'update-banner-error');
    await driver.findElement(By.css('.update-banner-close')).click();
    await driver.wait(() => driver.executeScript(() => document.querySelector('.update-banner') === null), 5000);
  });
});
