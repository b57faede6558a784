// The reports in the real application: a few vouchers entered through the
// ledger's commands, every report drawn on its own route and looked at in
// both themes, the drafts switch, and the dashboard and the header left
// exactly as they were. The exports through the native save dialog are in
// reports-export.test.mjs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, waitForPage, waitForPaint } from './lib/app.mjs';
import { chooseApril, enterBooks } from './lib/reportBooks.mjs';

const REPORTS = [
  { nom: 'Bilan comptable', path: '/rapports/bilan', shot: 'rapport-bilan' },
  { nom: 'Compte de résultat', path: '/rapports/compte-de-resultat', shot: 'rapport-compte-de-resultat' },
  { nom: 'Balance générale', path: '/rapports/balance-generale', shot: 'rapport-balance' },
  { nom: 'Grand livre', path: '/rapports/grand-livre', shot: 'rapport-grand-livre' },
  { nom: 'État des stocks', path: '/rapports/etat-des-stocks', shot: 'rapport-stocks' },
  { nom: 'Journal des achats', path: '/rapports/journal-des-achats', shot: 'rapport-achats' },
];

/** The rows of the report sheet's tables, cell texts with spaces made plain. */
const sheetRows = (driver) => driver.executeScript(() => [...document.querySelectorAll('.report-sheet tbody tr')]
  .map((tr) => [...tr.cells].map((td) => td.textContent.replace(/[\u202f\u00a0]/g, ' '))));

const state = (driver) => driver.executeScript(() => ({
  path: window.location.pathname,
  active: [...document.querySelectorAll('.nav-link.active')].map((a) => a.textContent),
  links: document.querySelectorAll('.nav-link').length,
  title: document.querySelector('.report-title h3')?.textContent ?? null,
  cards: document.querySelectorAll('.report-card').length,
  dark: document.body.classList.contains('dark-mode'),
}));

async function shot(app, name) {
  await sleep(500);
  await waitForPaint(app.driver);
  await app.screenshot(name);
}

describe('reports', () => {
  let app;
  let driver;

  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver);
    await enterBooks(driver);
    assert.ok((await invoke(driver, 'add_article', { article: { code: 'RIZ-25', nom: 'Riz 25 kg', quantite: 12, seuil_min: 5, prix_unitaire: 18500, categorie: 'Alimentation' } })).ok);
    assert.ok((await invoke(driver, 'add_achat', { achat: { date: '2026-04-05', fournisseur: 'Diallo SARL', reference: 'F-001', montant: 4720000, statut: 'Payé' } })).ok);
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Rapports']")).click();
    await driver.wait(async () => (await state(driver)).cards === 6, 10000);
    await chooseApril(driver);
  });
  after(async () => app?.quit());

  async function open(report) {
    if ((await state(driver)).path !== '/rapports') {
      await driver.findElement(By.css('.report-back')).click();
      await driver.wait(async () => (await state(driver)).cards === 6, 10000, 'back did not return to the list');
    }
    const card = await driver.findElement(By.xpath(`//div[contains(@class,'report-card')][.//h3[.='${report.nom}']]`));
    await card.findElement(By.css('.report-generate')).click();
    await driver.wait(async () => driver.executeScript(() => !!document.querySelector('.report-sheet tbody')), 10000,
      `${report.nom} was not drawn`);
  }

  test('each report opens on its own route, Rapports active, back returns to the list', async () => {
    for (const report of REPORTS) {
      await open(report);
      const s = await state(driver);
      assert.equal(s.path, report.path);
      assert.deepEqual(s.active, ['Rapports']);
      assert.equal(s.links, 5);
    }
    await driver.navigate().back();
    await driver.wait(async () => (await state(driver)).cards === 6, 10000, 'the back button did not return to the list');
  });

  test('the balance and the statements show the validated vouchers to the franc', async () => {
    await open(REPORTS[2]);
    const balance = await sheetRows(driver);
    assert.deepEqual(balance.at(-1), ['Totaux', '0', '0', '22 100 000', '22 100 000', '21 800 000', '21 800 000']);
    await open(REPORTS[1]);
    const cr = Object.fromEntries((await sheetRows(driver)).map((r) => [r[0], r[2]]));
    assert.equal(cr.TA, '6 000 000');
    assert.equal(cr.RA, '-4 000 000');
    assert.equal(cr.XI, '1 700 000');
    await open(REPORTS[0]);
    const bilan = Object.fromEntries((await sheetRows(driver)).map((r) => [r[0], r.slice(2)]));
    assert.deepEqual(bilan.BZ, ['17 500 000', '0', '17 500 000']);
    assert.deepEqual(bilan.CJ, ['1 700 000']);
    assert.deepEqual(bilan.DZ, ['17 500 000']);
  });

  test('"Brouillard inclus" counts the draft and marks the report provisional', async () => {
    await open(REPORTS[1]);
    await driver.findElement(By.css('.report-switch input')).click();
    await driver.wait(async () => driver.executeScript(() => !!document.querySelector('.report-provisional')), 10000);
    await driver.wait(async () => {
      const rows = await sheetRows(driver);
      return rows.find((r) => r[0] === 'XI')?.[2] === '900 000';
    }, 10000, 'the draft was not counted');
    await shot(app, 'rapport-compte-de-resultat-brouillard');
    await driver.findElement(By.css('.report-switch input')).click();
    await driver.wait(async () => driver.executeScript(() => !document.querySelector('.report-provisional')), 10000);
  });

  test('screenshots of every report in the light and dark themes', async () => {
    for (const theme of ['light', 'dark']) {
      if ((await state(driver)).dark !== (theme === 'dark')) {
        await driver.findElement(By.css(`button[title="${theme === 'dark' ? 'Mode sombre' : 'Mode clair'}"]`)).click();
      }
      for (const report of REPORTS) {
        await open(report);
        await shot(app, `${report.shot}-${theme}`);
      }
      await driver.findElement(By.css('.report-back')).click();
      await driver.wait(async () => (await state(driver)).cards === 6, 10000);
      await shot(app, `rapports-liste-${theme}`);
    }
  });

  test('the dashboard and the notifications stay as they are', async () => {
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Tableau de bord']")).click();
    const figures = await driver.executeScript(() => Object.fromEntries([...document.querySelectorAll('.stat-card')]
      .map((card) => [card.querySelector('h3').textContent, card.querySelector('.value').textContent.replace(/[\u202f\u00a0]/g, ' ')])));
    assert.deepEqual(figures, {
      "Chiffre d'affaires": '2 450 000 FCFA', 'Achats du mois': '1 200 000 FCFA', 'Articles en stock': '342', 'Bénéfice net': '850 000 FCFA',
    });
    await driver.findElement(By.css('button[title="Notifications"]')).click();
    const notes = await driver.executeScript(() => [...document.querySelectorAll('.notification-title')].map((n) => n.textContent));
    assert.deepEqual(notes, ['Stock faible', 'Achat validé', 'Rapport disponible']);
  });
});
