// The stock at exact cost through the screens: an article created with a
// category of the user's own and no opening quantity, 1,000 units bought at
// 10 F and 1,000 at 11 F through "Nouvel achat" and received, then the
// Stock page and the État des stocks both read 21 000 FCFA (never 2,000 ×
// 11), the sale line starting from the article's prix de vente. Screenshots
// (both themes) go to the run's screenshot folder as stock-cost-*.png.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, waitForPage, waitForPaint } from './lib/app.mjs';
import { clickButton, clickLink, field, press, setTheme, text, waitTitle } from './lib/page.mjs';

const plain = (s) => (s ?? '').replace(/[\u202f\u00a0]/g, ' ');
// An amount as the stock page writes it, its spaces (if any) left out.
const francs = (s) => (s ?? '').replace(/\s/g, '');
const modalClosed = (driver) => driver.wait(async () => (await driver.executeScript(() => document.querySelector('.modal'))) === null,
  10000, 'the dialog stayed open');

// Chooses the option of `select` (a locator) that `option` (an XPath below
// it) names, once listed; again if the list was drawn anew meanwhile.
async function choose(driver, select, option) {
  const xpath = select.using === 'xpath' ? `${select.value}/${option}` : `//select[@aria-label="${select.label}"]/${option}`;
  await driver.wait(async () => {
    try {
      const found = await driver.findElement(By.xpath(xpath));
      await found.click();
      return await found.isSelected();
    } catch {
      return false;
    }
  }, 10000, `no option ${option}`);
}
const inModal = (label) => ({ using: 'xpath', value: `//div[contains(@class,'modal')]//div[@class='form-group'][label='${label}']/select` });
const inLine = (label) => ({ label });

async function shot(app, name) {
  await sleep(600);
  await waitForPaint(app.driver);
  await app.screenshot(`stock-cost-${name}`);
}

async function buy(driver, reference, quantite, prix) {
  await clickLink(driver, 'Achats');
  await waitTitle(driver, 'Gestion des achats');
  await clickButton(driver, 'Nouvel achat');
  await choose(driver, inModal('Fournisseur'), "option[.='Fournisseur A']");
  await field(driver, 'Référence').sendKeys(reference);
  await clickButton(driver, 'Ajouter une ligne');
  await choose(driver, inLine('Article ligne 1'), "option[starts-with(., 'CAH-10 ')]");
  await driver.findElement(By.css('input[aria-label="Quantité ligne 1"]')).sendKeys(String(quantite));
  const price = await driver.findElement(By.css('input[aria-label="Prix ligne 1"]'));
  assert.equal(await price.getAttribute('value'), '', 'a purchase line is not pre-filled with the prix de vente');
  await price.sendKeys(String(prix));
  await clickButton(driver, 'Enregistrer');
  await modalClosed(driver);
  await driver.wait(() => driver.executeScript((r) => [...document.querySelectorAll('.table tbody tr')].some((tr) => tr.cells[0].textContent === r),
    reference), 10000, `${reference} not listed`);
  await press(driver, await driver.findElement(By.xpath(`//tr[td[1]='${reference}']//button[.='Voir']`)));
  await driver.wait(async () => (await text(driver, '.document-state')) === 'En attente', 10000, `${reference} not shown`);
  await clickButton(driver, 'Recevoir');
  await driver.wait(async () => (await text(driver, '.document-state')) === 'Reçu', 10000, `${reference} not received`);
  await clickButton(driver, 'Fermer');
}

describe('stock valued at exact cost on every screen', { timeout: 240000 }, () => {
  let app;
  let driver;
  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver);
    // The purchases choose their supplier among the user's own.
    assert.ok((await invoke(driver, 'add_tiers', { tiers: { genre: 'fournisseur', raison_sociale: 'Fournisseur A' } })).ok);
  });
  after(() => app?.quit());

  test('an article with a new category and no opening quantity', { timeout: 60000 }, async () => {
    await clickLink(driver, 'Stock');
    await waitTitle(driver, 'Gestion du stock');
    await clickButton(driver, 'Nouvel article');
    await field(driver, 'Code article').sendKeys('CAH-10');
    await field(driver, 'Nom').sendKeys('Cahier 100 pages');
    await choose(driver, inModal('Catégorie'), "option[.='Nouvelle catégorie…']");
    await field(driver, 'Nouvelle catégorie').sendKeys('Cahiers');
    await field(driver, 'Seuil minimum').sendKeys('0');
    await field(driver, 'Prix de vente (FCFA)').sendKeys('15');
    await shot(app, 'nouvel-article');
    await clickButton(driver, 'Enregistrer');
    await modalClosed(driver);
    await driver.wait(() => driver.executeScript(() => [...document.querySelectorAll('.table tbody tr')].some((tr) => tr.cells[0].textContent === 'CAH-10')), 10000);
    const row = await driver.executeScript(() => [...[...document.querySelectorAll('.table tbody tr')]
      .find((tr) => tr.cells[0].textContent === 'CAH-10').cells].map((td) => td.textContent));
    assert.deepEqual(row.slice(0, 4).concat(francs(row[5])), ['CAH-10', 'Cahier 100 pages', 'Cahiers', '0', '15FCFA']);
  });

  test('1,000 at 10 F and 1,000 at 11 F read 21 000 FCFA on the Stock page', { timeout: 90000 }, async () => {
    await buy(driver, 'F-10', 1000, 10);
    await buy(driver, 'F-11', 1000, 11);
    await clickLink(driver, 'Stock');
    await waitTitle(driver, 'Gestion du stock');
    const card = () => driver.executeScript(() => [...document.querySelectorAll('.stat-card')]
      .find((c) => c.querySelector('h3').textContent === 'Valeur du stock')?.querySelector('.value').textContent);
    let shown = null;
    await driver.wait(async () => francs(shown = await card()) === '21000FCFA', 10000, 'the stock value card')
      .catch((e) => assert.fail(`${e.message}: "${shown}"`));
    const listed = await driver.executeScript(() => [...[...document.querySelectorAll('.table tbody tr')]
      .find((tr) => tr.cells[0].textContent === 'CAH-10').cells].map((td) => td.textContent));
    assert.deepEqual([listed[3], francs(listed[6])], ['2000', '21000FCFA']);
    const valued = await driver.executeScript(() => [...document.querySelector('.valuation-table tbody tr').cells]
      .slice(0, 5).map((td) => td.textContent));
    assert.deepEqual(valued.slice(0, 3).concat(valued.slice(3).map(francs)), ['CAH-10', 'Cahier 100 pages', '2000', '11FCFA', '21000FCFA']);
    for (const dark of [false, true]) {
      await setTheme(driver, dark);
      await shot(app, `stock-${dark ? 'dark' : 'light'}`);
    }
    await setTheme(driver, false);
  });

  test('a sale line starts from the prix de vente', { timeout: 30000 }, async () => {
    await clickButton(driver, 'Sortie de stock');
    await clickButton(driver, 'Ajouter une ligne');
    await choose(driver, inLine('Article ligne 1'), "option[starts-with(., 'CAH-10 ')]");
    assert.equal(await driver.findElement(By.css('input[aria-label="Prix ligne 1"]')).getAttribute('value'), '15');
    await shot(app, 'vente-prix');
    await clickButton(driver, 'Annuler');
    await modalClosed(driver);
  });

  test('the État des stocks reads 21 000 FCFA at cost', { timeout: 60000 }, async () => {
    await clickLink(driver, 'Rapports');
    await driver.wait(() => driver.executeScript(() => document.querySelectorAll('.report-card').length === 6), 10000);
    const period = await driver.findElement(By.xpath("//select[option[.='Exercice 2026']]"));
    await period.findElement(By.xpath("option[.='Exercice 2026']")).click();
    await clickButton(driver, 'Appliquer');
    const card = await driver.findElement(By.xpath("//div[contains(@class,'report-card')][.//h3[.='État des stocks']]"));
    await press(driver, await card.findElement(By.css('.report-generate')));
    await driver.wait(() => driver.executeScript(() => !!document.querySelector('.report-sheet tbody')), 10000, 'no report');
    const rows = await driver.executeScript(() => [...document.querySelectorAll('.report-sheet tbody tr')]
      .map((tr) => [...tr.cells].map((td) => td.textContent)));
    const heads = await driver.executeScript(() => [...document.querySelectorAll('.report-sheet thead th')].map((th) => th.textContent));
    assert.deepEqual(heads, ['Code', 'Article', 'Catégorie', 'Quantité', 'CMUP', 'Valeur']);
    assert.deepEqual(rows.map((r) => r.map(plain)), [
      ['CAH-10', 'Cahier 100 pages', 'Cahiers', '2 000', '11', '21 000'],
      ['Total', '2 000', '', '21 000'],
    ]);
    for (const dark of [false, true]) {
      await setTheme(driver, dark);
      await shot(app, `etat-des-stocks-${dark ? 'dark' : 'light'}`);
    }
    await setTheme(driver, false);
  });
});
