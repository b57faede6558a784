// Entry that forgives, in the real window: an amount that does not read is
// named under its field while typing and nothing typed is lost; Escape and
// a click on the dimmed area ask before discarding; a double click on
// "Enregistrer" records once and a confirmation names what was recorded;
// the dialogs open on the computer's day. Screenshots of a field error in
// both themes go to tests/e2e/screenshots/forgiving-*.png.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { By, Key, Origin } from 'selenium-webdriver';

import { invoke, launch, waitForPage } from './lib/app.mjs';
import { clickButton, clickLink, field, screenshot as pageScreenshot, waitTitle } from './lib/page.mjs';

const TIMEOUT = { timeout: 120000 };

const screenshot = (driver, name) => pageScreenshot(driver, `forgiving-${name}`);
const script = (driver, fn, ...args) => driver.executeScript(fn, ...args);
const fieldError = (driver, label) => script(driver, (label) => {
  const group = [...document.querySelectorAll('.modal .form-group')].find((g) => g.querySelector('label')?.textContent === label);
  return group?.querySelector('.field-error')?.textContent ?? null;
}, label);
const promptShown = (driver) => script(driver, () => document.querySelector('.discard-prompt')?.textContent ?? null);
const modalOpen = (driver) => script(driver, () => document.querySelector('.modal') !== null);

/** The computer's day as the dialogs show it ("YYYY-MM-DD"): the tests run on the app's machine. */
function today() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

async function openDialog(driver, button) {
  await clickButton(driver, button);
  await driver.wait(() => modalOpen(driver), 5000, `"${button}" did not open its dialog`);
}
const openArticleDialog = (driver) => openDialog(driver, 'Nouvel article');
const waitClosed = (driver, message) => driver.wait(async () => !(await modalOpen(driver)), 5000, message);

describe('entry that forgives', () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForPage(app.driver);
  });
  after(() => app?.quit());

  test('an unreadable amount is named while typing, and Escape or the dimmed area ask before losing it', TIMEOUT, async () => {
    const { driver } = app;
    await clickLink(driver, 'Stock');
    await waitTitle(driver, 'Gestion du stock');
    await openArticleDialog(driver);
    const focused = await script(driver, () => document.activeElement?.getAttribute('placeholder'));
    assert.equal(focused, 'ART-XXX', 'the first field has the focus');

    await field(driver, 'Code article').sendKeys('ART-201');
    await field(driver, 'Nom').sendKeys('Agrafeuse');
    const price = field(driver, 'Prix de vente (FCFA)');
    await price.sendKeys('12,5');
    await driver.wait(async () => (await fieldError(driver, 'Prix de vente (FCFA)')) !== null, 5000, 'no message under the field');
    assert.equal(await fieldError(driver, 'Prix de vente (FCFA)'), 'Montant (Prix de vente) : un nombre entier de francs est attendu.');
    assert.equal(await price.getAttribute('value'), '12,5');
    await screenshot(driver, 'field-error-light');

    // Escape asks; "Continuer la saisie" keeps everything.
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await driver.wait(async () => (await promptShown(driver)) !== null, 5000, 'Escape did not ask');
    assert.match(await promptShown(driver), /Abandonner la saisie \?/);
    await screenshot(driver, 'discard-question-light');
    await clickButton(driver, 'Continuer la saisie');
    assert.equal(await promptShown(driver), null);
    assert.equal(await field(driver, 'Nom').getAttribute('value'), 'Agrafeuse');

    // A click on the dimmed area asks too.
    await driver.actions().move({ x: 8, y: 8, origin: Origin.VIEWPORT }).click().perform();
    await driver.wait(async () => (await promptShown(driver)) !== null, 5000, 'the dimmed area did not ask');
    await clickButton(driver, 'Continuer la saisie');
    assert.equal(await modalOpen(driver), true);
    assert.equal(await price.getAttribute('value'), '12,5');

    // A press inside released over the dimmed area discards nothing and asks nothing.
    const title = await driver.findElement(By.css('.modal h3'));
    await driver.actions().move({ origin: title }).press().move({ x: 8, y: 8, origin: Origin.VIEWPORT }).release().perform();
    assert.equal(await promptShown(driver), null);
    assert.equal(await modalOpen(driver), true);

    // Fixed, the message goes; "1 500 FCFA" reads as 1500.
    await price.clear();
    await price.sendKeys('1 500 FCFA');
    await driver.wait(async () => (await fieldError(driver, 'Prix de vente (FCFA)')) === null, 5000, 'the message stayed');
  });

  test('a double click on "Enregistrer" records once and the confirmation names it', TIMEOUT, async () => {
    const { driver } = app;
    await field(driver, 'Catégorie').findElement(By.xpath("option[.='Papeterie']")).click();
    await field(driver, 'Quantité initiale').sendKeys('4');
    await field(driver, 'Seuil minimum').sendKeys('1');
    const save = await driver.findElement(By.xpath("//div[contains(@class,'modal')]//button[normalize-space(.)='Enregistrer']"));
    await driver.actions().doubleClick(save).perform();
    await driver.wait(async () => !(await modalOpen(driver)), 10000, 'the dialog did not close');  // the core answers first
    const toast = await driver.wait(() => script(driver, () => document.querySelector('.toast')?.textContent ?? null), 5000, 'no confirmation');
    assert.equal(toast, 'Article ART-201 enregistré.');
    await screenshot(driver, 'toast-light');
    const stored = await invoke(driver, 'get_articles');
    assert.deepEqual(stored.ok.filter((a) => a.code === 'ART-201').map((a) => [a.nom, a.prix_unitaire]), [['Agrafeuse', 1500]]);
    // The confirmation leaves by itself.
    await driver.wait(async () => (await script(driver, () => document.querySelector('.toast'))) === null, 10000, 'the confirmation stayed');
  });

  test('the dialogs open on the computer\'s day', TIMEOUT, async () => {
    const { driver } = app;
    const day = today();
    await clickLink(driver, 'Achats');
    await waitTitle(driver, 'Gestion des achats');
    await openDialog(driver, 'Nouvel achat');
    assert.equal(await field(driver, 'Date').getAttribute('value'), day);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitClosed(driver, 'Escape did not close the untouched dialog');

    await clickLink(driver, 'Comptabilité');
    await waitTitle(driver, 'Comptabilité OHADA');
    await openDialog(driver, 'Nouvelle écriture');
    assert.equal(await field(driver, 'Date').getAttribute('value'), day);
    await clickButton(driver, 'Annuler');
    await waitClosed(driver, '"Annuler" did not close the dialog');
    await openDialog(driver, 'Nouvelle pièce');
    assert.equal(await driver.findElement(By.id('piece-date')).getAttribute('value'), day);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitClosed(driver, 'Escape did not close the untouched editor');
  });

  test('the field message in the dark theme', TIMEOUT, async () => {
    const { driver } = app;
    await waitClosed(driver, 'a dialog is still open');
    await driver.findElement(By.css('button[title="Mode sombre"]')).click();
    await clickLink(driver, 'Stock');
    await waitTitle(driver, 'Gestion du stock');
    await openArticleDialog(driver);
    await field(driver, 'Code article').sendKeys('ART-202');
    await field(driver, 'Prix de vente (FCFA)').sendKeys('-300');
    await driver.wait(async () => (await fieldError(driver, 'Prix de vente (FCFA)')) !== null, 5000, 'no message under the field');
    await screenshot(driver, 'field-error-dark');
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await driver.wait(async () => (await promptShown(driver)) !== null, 5000, 'Escape did not ask');
    await screenshot(driver, 'discard-question-dark');
    await clickButton(driver, 'Abandonner');
    await waitClosed(driver, 'the dialog stayed');
    const stored = await invoke(driver, 'get_articles');
    assert.equal(stored.ok.some((a) => a.code === 'ART-202'), false);
  });
});
