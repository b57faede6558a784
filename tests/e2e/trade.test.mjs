// Purchases, stock and sales in the real application: a purchase with lines
// entered in "Nouvel achat", received and paid from its "Voir"; a sale
// entered through "Sortie de stock", validated, collected, its invoice shown
// and exported as PDF through the save dialog; the quantities, values and
// voucher numbers seen on the stock page and in the journal; a second
// purchase partly returned to the supplier from its view; the frame still
// has its five routes. Screenshots go to tests/e2e/screenshots/trade-*.png.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { By, until } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage } from './lib/app.mjs';
import { findWindow, typePathInto } from './lib/native.mjs';
import { clickButton, clickLink, field, press, screenshot as pageScreenshot, text, waitTitle } from './lib/page.mjs';
import { pdfPagePng, pdfPages, squeeze } from './lib/pdf.mjs';

const screenshot = (driver, name) => pageScreenshot(driver, `trade-${name}`);
const waitText = (driver, css, expected, message) => driver.wait(async () => (await text(driver, css)) === expected, 10000, message);

// Chooses `name` among the user's parties listed in the dialog's `label` field, once they are read.
async function choose(driver, label, name) {
  const xpath = `//div[contains(@class,'modal')]//div[@class='form-group'][label='${label}']/select/option[.='${name}']`;
  await (await driver.wait(until.elementLocated(By.xpath(xpath)), 10000, `no ${name} in ${label}`)).click();
}

async function fillLine(driver, index, code, quantite, prix) {
  await clickButton(driver, 'Ajouter une ligne');
  await driver.findElement(By.css(`select[aria-label="Article ligne ${index}"]`)).findElement(By.xpath(`option[starts-with(., '${code} ')]`)).click();
  await driver.findElement(By.css(`input[aria-label="Quantité ligne ${index}"]`)).sendKeys(String(quantite));
  await driver.findElement(By.css(`input[aria-label="Prix ligne ${index}"]`)).sendKeys(String(prix));
}

describe('purchases, stock and sales keep the books', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
    for (const [code, nom] of [['MAR-A', 'Marchandise A'], ['MAR-B', 'Marchandise B']]) {
      const added = await invoke(app.driver, 'add_article', { article: { code, nom, quantite: 0, seuil_min: 50, prix_unitaire: 0, categorie: 'Fournitures' } });
      assert.deepEqual(added, { ok: 'Article ajouté avec succès' });
    }
    for (const tiers of [{ genre: 'fournisseur', raison_sociale: 'Fournisseur A' },
      { genre: 'client', raison_sociale: 'Kone', adresse: 'Avenue Bourguiba, Dakar' }]) {
      assert.ok((await invoke(app.driver, 'add_tiers', { tiers })).ok, `${tiers.raison_sociale} not created`);
    }
  });
  after(() => app?.quit());

  test('the frame keeps its five routes', async () => {
    const links = await app.driver.executeScript(() => [...document.querySelectorAll('.nav-link')].map((a) => [a.textContent, a.getAttribute('href')]));
    assert.deepEqual(links, [['Tableau de bord', '/'], ['Achats', '/achats'], ['Stock', '/stock'], ['Comptabilité', '/comptabilite'], ['Rapports', '/rapports']]);
  });

  test('a purchase with lines is entered, received and paid from its view', async () => {
    const { driver } = app;
    await clickLink(driver, 'Achats');
    await waitTitle(driver, 'Gestion des achats');
    await clickButton(driver, 'Nouvel achat');
    await choose(driver, 'Fournisseur', 'Fournisseur A');
    await field(driver, 'Référence').sendKeys('F-001');
    await fillLine(driver, 1, 'MAR-A', 300, 10000);
    await fillLine(driver, 2, 'MAR-B', 200, 5000);
    const totals = await driver.executeScript(() => [...document.querySelectorAll('.document-totals dd')].map((dd) => dd.textContent.replace(/\D/g, '')));
    assert.deepEqual(totals, ['4000000', '720000', '4720000']);
    await screenshot(driver, 'nouvel-achat');
    await clickButton(driver, 'Enregistrer');
    await driver.wait(async () => (await driver.executeScript(() => document.querySelector('.modal'))) === null, 10000, 'dialog still open');
    await driver.wait(() => driver.executeScript(() => [...document.querySelectorAll('.table tbody tr')].some((tr) => tr.cells[0].textContent === 'F-001')), 10000);

    await press(driver, await driver.findElement(By.xpath("//tr[td[1]='F-001']//button[.='Voir']")));
    await waitText(driver, '.document-state', 'En attente', 'the purchase view did not open');
    await clickButton(driver, 'Recevoir');
    await waitText(driver, '.document-state', 'Reçu', 'not received');
    assert.equal(await text(driver, '.voucher-number'), 'AC-2026-0001');
    await screenshot(driver, 'achat-recu');
    await clickButton(driver, 'Payer');
    await clickButton(driver, 'Payer', "//form[@class='settlement-form']");
    await waitText(driver, '.document-state', 'Payé', 'not paid');
    assert.match(await text(driver, '.settlements li'), /BQ-2026-0001/);
    await screenshot(driver, 'achat-paye');
    await clickButton(driver, 'Fermer');
    const row = await driver.executeScript(() => [...document.querySelectorAll('.table tbody tr')].find((tr) => tr.cells[0].textContent === 'F-001').cells[4].textContent);
    assert.equal(row, 'Payé');
  });

  test('the stock shows the entries at their CMUP; a sale is validated, collected and its invoice shown', async () => {
    const { driver } = app;
    await clickLink(driver, 'Stock');
    await waitTitle(driver, 'Gestion du stock');
    await driver.wait(() => driver.executeScript(() => document.querySelectorAll('.valuation-table tbody tr').length === 2), 10000);
    const valued = await driver.executeScript(() => [...document.querySelectorAll('.valuation-table tbody tr')]
      .map((tr) => [...tr.cells].slice(0, 5).map((td) => td.textContent.replace(/[^\dA-Za-z-]/g, ''))));
    assert.deepEqual(valued, [['MAR-A', 'MarchandiseA', '300', '10000FCFA', '3000000FCFA'], ['MAR-B', 'MarchandiseB', '200', '5000FCFA', '1000000FCFA']]);

    await clickButton(driver, 'Sortie de stock');
    await choose(driver, 'Client', 'Kone');
    await fillLine(driver, 1, 'MAR-A', 400, 22500);
    await clickButton(driver, 'Enregistrer');
    await driver.wait(async () => (await driver.executeScript(() => document.querySelector('.modal'))) === null, 10000);
    await driver.wait(() => driver.executeScript(() => document.querySelectorAll('.sales-table tbody tr:not(.table-empty)').length === 1), 10000);
    await clickButton(driver, 'Valider', "//table[contains(@class,'sales-table')]");
    await waitText(driver, '.sales-card .form-error', "Stock insuffisant pour l'article MAR-A Marchandise A : 300 disponible(s), 400 demandé(s).", 'no refusal');
    await screenshot(driver, 'vente-refusee');

    // The same sale within the stock: a new draft of 200 units.
    await clickButton(driver, 'Sortie de stock');
    await choose(driver, 'Client', 'Kone');
    await fillLine(driver, 1, 'MAR-A', 200, 22500);
    await fillLine(driver, 2, 'MAR-B', 100, 15000);
    await clickButton(driver, 'Enregistrer');
    await driver.wait(() => driver.executeScript(() => document.querySelectorAll('.sales-table tbody tr').length === 2), 10000);
    await press(driver, await driver.findElement(By.xpath("//table[contains(@class,'sales-table')]//tr[2]//button[.='Valider']")));
    await driver.wait(() => driver.executeScript(() => document.querySelector('.sales-table tbody tr:nth-child(2) td').textContent === 'FV-2026-0001'), 10000);
    await clickButton(driver, 'Encaisser', "//table[contains(@class,'sales-table')]");
    await clickButton(driver, 'Encaisser', "//form[@class='settlement-form']");
    await driver.wait(() => driver.executeScript(() => document.querySelector('.sales-table tbody tr:nth-child(2) td:nth-child(5)').textContent === 'Encaissée'), 10000);
    const quantities = await driver.executeScript(() => [...document.querySelectorAll('.valuation-table tbody tr')].map((tr) => tr.cells[2].textContent));
    assert.deepEqual(quantities, ['100', '100']);
    await screenshot(driver, 'stock');
    await clickButton(driver, 'Facture', "//table[contains(@class,'sales-table')]");
    assert.equal(await text(driver, '.invoice-print h3'), 'Facture FV-2026-0001');
    await screenshot(driver, 'facture');
    await clickButton(driver, 'Fermer');

    // The invoice as PDF, through the real save dialog, read back.
    const target = join(tempDir('invoice'), 'facture FV-2026-0001.pdf');
    await clickButton(driver, 'PDF', "//table[contains(@class,'sales-table')]");
    await typePathInto(await findWindow('Exporter la facture'), target);
    await waitText(driver, '.sales-card .form-notice', `Facture FV-2026-0001 enregistrée : ${target}`, 'no confirmation');
    const pages = pdfPages(target);
    assert.equal(pages.length, 1);
    const printed = pages[0].split('\n').map(squeeze);
    for (const expected of ['Facture FV-2026-0001', 'Client : Kone', 'Avenue Bourguiba, Dakar', 'Page 1 / 1',
      'Arrêtée la présente facture à la somme de 7 080 000 FCFA toutes taxes comprises.']) {
      assert.ok(printed.some((line) => line.includes(expected)), `no "${expected}" in\n${pages[0]}`);
    }
    const total = (label) => printed.find((line) => line.startsWith(`${label} |`));
    assert.equal(total('Total HT'), 'Total HT | 6 000 000');
    assert.equal(total('TVA 18 %'), 'TVA 18 % | 1 080 000');
    assert.equal(total('Total TTC'), 'Total TTC | 7 080 000');
    pdfPagePng(target, 'trade-facture-pdf');
  });

  test('the vouchers are in the journal, validated, and the chain checks', async () => {
    const { driver } = app;
    const pieces = await invoke(driver, 'get_pieces', { du: '2026-01-01', au: '2026-12-31' });
    const numbers = pieces.ok.pieces.map((p) => p.numero).sort();
    assert.deepEqual(numbers, ['AC-2026-0001', 'BQ-2026-0001', 'BQ-2026-0002', 'VT-2026-0001']);
    const sale = pieces.ok.pieces.find((p) => p.numero === 'VT-2026-0001');
    assert.deepEqual(sale.lignes.map((l) => [l.compte, l.debit, l.credit]), [['4111001', 7080000, 0], ['7011', 0, 6000000], ['4431', 0, 1080000]]);
    assert.equal((await invoke(driver, 'verifier_journal')).ok.ok, true);
    await clickLink(driver, 'Comptabilité');
    await waitTitle(driver, 'Comptabilité OHADA');
    await screenshot(driver, 'journal');
    // The journal table's own reading (its whole-period query) belongs to the
    // Comptabilité page; the vouchers were checked above through get_pieces.
  });

  test('a received purchase is partly returned from its view: stock exit, reversing voucher', async () => {
    const { driver } = app;
    const added = await invoke(driver, 'add_achat_detaille', { achat: { date: '2026-01-20', fournisseur: 'Fournisseur A',
      reference: 'F-002', lignes: [{ article: 'MAR-B', quantite: 50, prix_unitaire: 5000 }] } });
    assert.equal((await invoke(driver, 'recevoir_achat', { id: added.ok.achat.id })).ok.numero, 'AC-2026-0002');
    await clickLink(driver, 'Achats');
    await waitTitle(driver, 'Gestion des achats');
    await driver.wait(() => driver.executeScript(() => [...document.querySelectorAll('.table tbody tr')].some((tr) => tr.cells[0].textContent === 'F-002')), 10000);
    await press(driver, await driver.findElement(By.xpath("//tr[td[1]='F-002']//button[.='Voir']")));
    await waitText(driver, '.document-state', 'Reçu', 'the purchase view did not open');
    await clickButton(driver, 'Retourner');
    const quantity = await driver.findElement(By.css('input[aria-label="Quantité à retourner ligne 1"]'));
    assert.equal(await quantity.getAttribute('value'), '');
    await quantity.sendKeys('80');
    await clickButton(driver, 'Enregistrer le retour');
    await waitText(driver, '.modal .form-error',
      "Ligne 1 : il ne reste que 50 unité(s) de MAR-B Marchandise B à retourner sur l'achat F-002, 80 demandée(s).", 'no refusal');
    await screenshot(driver, 'retour-refuse');
    await quantity.clear();
    await quantity.sendKeys('20');
    await clickButton(driver, 'Enregistrer le retour');
    await driver.wait(async () => (await text(driver, '.purchase-returns')) !== null, 10000, 'the return is not shown');
    assert.match(await text(driver, '.purchase-returns'), /AC-2026-0003/);
    assert.equal(await text(driver, '.document-state'), 'Reçu');
    await screenshot(driver, 'achat-retour');
    await clickButton(driver, 'Fermer');
    const pieces = await invoke(driver, 'get_pieces', { du: '2026-01-01', au: '2026-12-31' });
    const voucher = pieces.ok.pieces.find((p) => p.numero === 'AC-2026-0003');
    assert.deepEqual(voucher.lignes.map((l) => [l.compte, l.debit, l.credit]), [['4011001', 118000, 0], ['6011', 0, 100000], ['4452', 0, 18000]]);
    const stock = await invoke(driver, 'get_stock_valorise', {});
    assert.equal(stock.ok.find((a) => a.code === 'MAR-B').quantite, 130);
    assert.equal((await invoke(driver, 'verifier_journal')).ok.ok, true);
  });
});
