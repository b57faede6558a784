// Suppliers and the company's identity in the real window: fresh books ask
// for the identity at start and let the user put it off; a supplier is
// created from "Nouvel achat" ("Nouveau fournisseur…"), comes back chosen,
// takes the account the user had already made for it in the chart, and the
// purchase is saved under its name; the identity is then set in
// Paramètres and read back from the books. Screenshots of the first-start
// dialog, the party dialog and the identity section in both themes go to
// tests/e2e/screenshots/parties-*.png.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { By, until } from 'selenium-webdriver';

import { invoke, launch, waitForPage } from './lib/app.mjs';
import { clickWhenShown, press, screenshot as pageScreenshot, setTheme } from './lib/page.mjs';

const screenshot = (driver, name) => pageScreenshot(driver, `parties-${name}`, 500);
const byText = (tag, text, scope = '') => By.xpath(`${scope}//${tag}[normalize-space(.)="${text}"]`);
const located = (driver, locator, message) => driver.wait(until.elementLocated(locator), 10000, message);
const value = (driver, css) => driver.executeScript((css) => document.querySelector(css)?.value ?? null, css);
const PARTY = "//div[@class='party-dialog']";
const PURCHASE = "//div[contains(@class,'modal-overlay')][.//h3[.='Nouvel achat']]";
const SUPPLIER = `${PURCHASE}//div[@class='form-group'][label='Fournisseur']/select`;

async function openNewSupplier(driver) {
  await press(driver, await located(driver, byText('button', 'Nouvel achat'), 'no "Nouvel achat"'));
  const create = await located(driver, By.xpath(`${SUPPLIER}/option[.='Nouveau fournisseur…']`), 'no creation entry');
  await create.click();
  await located(driver, By.xpath(`${PARTY}//h3[.='Nouveau fournisseur']`), 'the party dialog did not open');
}

describe("suppliers and the company's identity", () => {
  let app;
  let driver;
  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver, 20000, { keepIdentityPrompt: true });
  });
  after(() => app?.quit());

  test('fresh books ask for the identity at start, and "Plus tard" puts it off', { timeout: 60000 }, async () => {
    const prompt = await located(driver, By.css('.identity-prompt'), 'no first-start question');
    assert.equal(await prompt.findElement(By.css('h3')).getText(), "Identité de l'entreprise");
    await screenshot(driver, 'premier-demarrage-light');
    await press(driver, await prompt.findElement(byText('button', 'Plus tard', '.')));
    await driver.wait(async () => (await driver.findElements(By.css('.identity-prompt'))).length === 0, 5000);
    assert.deepEqual(await invoke(driver, 'get_identite_entreprise'), { ok: null });
  });

  test('a supplier created from "Nouvel achat" comes back chosen, on the account made for it', { timeout: 90000 }, async () => {
    assert.ok((await invoke(driver, 'add_compte', { compte: { numero: '4011001', intitule: 'Fournisseur Sow et Fils' } })).ok);
    await press(driver, await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Achats']")));
    for (const theme of ['dark', 'light']) {
      await setTheme(driver, theme === 'dark');
      await openNewSupplier(driver);
      await driver.findElement(By.css('#tiers-raison_sociale')).sendKeys('Exemple');
      await driver.findElement(By.css('#tiers-adresse')).sendKeys('Rue 10, Dakar');
      await screenshot(driver, `fournisseur-${theme}`);
      await clickWhenShown(driver, byText('button', 'Annuler', PARTY));
      await clickWhenShown(driver, byText('button', 'Annuler', PURCHASE));
    }
    await openNewSupplier(driver);
    await driver.findElement(By.css('#tiers-raison_sociale')).sendKeys('Sow et Fils');
    await driver.findElement(By.css('#tiers-ninea')).sendKeys('0012345 2G3');
    await driver.findElement(By.css('#tiers-adresse')).sendKeys('Rue 10, Dakar');
    await driver.findElement(By.css('#tiers-compte')).sendKeys('4111001');
    await press(driver, await driver.findElement(byText('button', 'Enregistrer', PARTY)));
    const refusal = await located(driver, By.xpath(`${PARTY}//p[@role='alert']`), 'no refusal');
    assert.equal(await refusal.getText(), 'Le compte doit être un sous-compte de 401 (par exemple 4011001), ou rester vide.');
    await driver.findElement(By.css('#tiers-compte')).clear();
    await driver.executeScript(() => {
      const input = document.querySelector('#tiers-compte');
      input.value = '';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await press(driver, await driver.findElement(byText('button', 'Enregistrer', PARTY)));
    await driver.wait(async () => (await driver.findElements(By.xpath(PARTY))).length === 0, 10000, 'the party dialog stayed');
    // Read in the page: the choice is drawn anew when the list of parties comes back.
    const chosen = () => driver.executeScript((xpath) => document.evaluate(xpath, document, null,
      XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue?.value ?? null, SUPPLIER);
    await driver.wait(async () => (await chosen()) === 'Sow et Fils', 10000, 'the new supplier is not chosen');
    await screenshot(driver, 'achat-fournisseur-choisi-light');

    const suppliers = (await invoke(driver, 'get_tiers', { genre: 'fournisseur' })).ok;
    assert.deepEqual(suppliers.map((t) => [t.raison_sociale, t.ninea, t.adresse, t.compte]),
      [['Sow et Fils', '0012345 2G3', 'Rue 10, Dakar', '4011001']]);
    const accounts = (await invoke(driver, 'get_comptes')).ok ?? [];
    assert.equal(accounts.filter((c) => String(c.numero).startsWith('4011') && c.numero.length === 7).length, 1);

    await driver.findElement(By.xpath(`${PURCHASE}//input[@placeholder='ACH-XXX']`)).sendKeys('ACH-100');
    await driver.findElement(By.xpath(`${PURCHASE}//div[@class='form-group'][label='Montant (FCFA)']/input`)).sendKeys('75000');
    await press(driver, await driver.findElement(byText('button', 'Enregistrer', PURCHASE)));
    await driver.wait(() => driver.executeScript(() => [...document.querySelectorAll('.table tbody tr')]
      .some((tr) => tr.cells[0].textContent === 'ACH-100' && tr.textContent.includes('Sow et Fils'))), 10000, 'the purchase is not listed');
  });

  test("the company's identity is set in Paramètres and kept in the books", { timeout: 90000 }, async () => {
    const openSettings = async () => {
      await press(driver, await driver.findElement(By.css('button[title="Profil"]')));
      await press(driver, await located(driver, byText('a', 'Paramètres'), 'no "Paramètres"'));
      return located(driver, By.css('.identity-section'), 'no identity section');
    };
    let section = await openSettings();
    const type = async (id, text) => section.findElement(By.css(`#identite-${id}`)).sendKeys(text);
    await type('raison_sociale', 'Quincaillerie Ndiaye');
    await type('forme_juridique', 'SARL');
    await type('ninea', '0012345 2G3');
    await type('rccm', 'SN-DKR-2020-B-123');
    await type('adresse', 'Rue 10, Dakar');
    await type('telephone', '33 800 00 00');
    await section.findElement(By.xpath(".//select[@id='identite-regime_tva']/option[.='Réel normal']")).click();
    await press(driver, await section.findElement(byText('button', "Enregistrer l'identité", '.')));
    const saved = await located(driver, By.css('.identity-saved'), 'no confirmation');
    assert.equal(await saved.getText(), "Identité de l'entreprise enregistrée.");
    const stored = (await invoke(driver, 'get_identite_entreprise')).ok;
    assert.deepEqual(stored, { raison_sociale: 'Quincaillerie Ndiaye', forme_juridique: 'SARL', ninea: '0012345 2G3',
      rccm: 'SN-DKR-2020-B-123', adresse: 'Rue 10, Dakar', telephone: '33 800 00 00', regime_tva: 'Réel normal',
      premier_exercice: new Date().getFullYear(), logo: null });
    for (const theme of ['light', 'dark']) {
      await press(driver, await driver.findElement(byText('button', 'Fermer', "//div[contains(@class,'settings-dialog')]")));
      await setTheme(driver, theme === 'dark');
      section = await openSettings();
      await driver.wait(async () => (await value(driver, '#identite-raison_sociale')) === 'Quincaillerie Ndiaye', 5000);
      await screenshot(driver, `identite-${theme}`);
    }
  });
});
