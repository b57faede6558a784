// The books on the Comptabilité page, in the real application: a voucher
// typed in the editor (accounts chosen by typing, the live "Écart", saving
// refused while unbalanced, the core's refusal shown), the brouillard and
// validation, the reversal, a line typed with "Nouvelle écriture" joining its
// draft, the chart view; screenshots of each in both themes (written to
// tests/e2e/screenshots/, kept out of git).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { By, Key } from 'selenium-webdriver';

import { invoke, launch, waitForPage, waitForPaint } from './lib/app.mjs';

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), 'screenshots');
const YEAR = '2026';

async function screenshot(driver, name) {
  await sleep(600); // let the tab and dialog transitions end
  await waitForPaint(driver);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(join(SCREENSHOTS, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space(.)='${text}']`);
const click = async (driver, tag, text) => driver.findElement(byText(tag, text)).click();
const inEditor = (driver, css) => driver.findElement(By.css(`.piece-editor ${css}`));
const lineField = (driver, label) => driver.findElement(By.css(`.piece-editor [aria-label="${label}"]`));

/** The amount as the page writes it, in the web view's own locale. */
const fcfa = (driver, n) => driver.executeScript((v) => `${v.toLocaleString()} FCFA`, n);

/** Waits until `read()` (a script run in the page) gives a truthy value and returns it. */
async function waitFor(driver, read, message, ...args) {
  return driver.wait(() => driver.executeScript(read, ...args), 10000, message);
}

/** Sets a date field the way a person's typing does: the value, then an input event. */
async function setDate(driver, element, value) {
  await driver.executeScript((el, v) => {
    el.value = v;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, element, value);
}

/** The cell texts of the rows of the table in the visible panel. */
const panelRows = (driver) => driver.executeScript(() =>
  [...document.querySelectorAll('[role=tabpanel] table tbody tr:not(.table-empty)')]
    .map((tr) => [...tr.cells].map((td) => td.textContent)));

const statusText = (driver) => waitFor(driver, () => document.querySelector('.notice')?.textContent, 'no notice shown');
const alertText = (driver) => waitFor(driver, () => document.querySelector('[role=alert]')?.textContent, 'no refusal shown');

async function openTab(driver, name) {
  await driver.findElement(By.xpath(`//button[@role='tab'][starts-with(normalize-space(.), '${name}')]`)).click();
  await waitFor(driver, () => !document.querySelector('.table-empty')?.textContent.startsWith('Chargement'), 'the list did not load');
}

/** Types `text` in the account field of line `n`, then picks with the keyboard (`downs` arrow presses, Enter). */
async function chooseAccount(driver, n, text, downs = 1) {
  const field = await lineField(driver, `Compte de la ligne ${n}`);
  await field.clear();
  await field.sendKeys(text);
  await driver.wait(async () => (await field.getAttribute('aria-expanded')) === 'true', 5000, 'no list of accounts');
  for (let i = 0; i < downs; i += 1) await field.sendKeys(Key.ARROW_DOWN);
  await field.sendKeys(Key.ENTER);
  return driver.executeScript((el) => [el.value, el.parentElement.querySelector('.account-hint').textContent], field);
}

async function typeAmount(driver, label, text) {
  const field = await lineField(driver, label);
  await field.clear();
  await field.sendKeys(text);
}

const ecart = (driver) => driver.executeScript(() => document.querySelector('.piece-editor .balance-ecart').textContent);

describe('the books on the Comptabilité page', () => {
  let app;
  let driver;
  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver);
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Comptabilité']")).click();
    await waitFor(driver, () => document.querySelector('.journal-table') !== null, 'the journal is not shown');
  });
  after(() => app?.quit());

  test('a voucher typed in the editor: accounts by typing, live écart, refusals shown, fields kept', async () => {
    await click(driver, 'button', 'Nouvelle pièce');
    await setDate(driver, await inEditor(driver, '#piece-date'), `${YEAR}-03-14`);
    await (await inEditor(driver, '#piece-journal')).findElement(By.css('option[value="AC"]')).click();
    await (await inEditor(driver, '#piece-libelle')).sendKeys('Facture Diallo n° 57');
    await (await inEditor(driver, '#piece-reference')).sendKeys('FAC-101');

    assert.deepEqual(await chooseAccount(driver, 1, 'achats de march'), ['601', 'Achats de marchandises']);
    await typeAmount(driver, 'Débit de la ligne 1', '100 000');
    assert.equal(await ecart(driver), `+${await fcfa(driver, 100000)}`);
    assert.deepEqual(await chooseAccount(driver, 2, '4011'), ['4011', 'Fournisseurs']);
    await typeAmount(driver, 'Crédit de la ligne 2', '90000');
    assert.equal(await ecart(driver), `+${await fcfa(driver, 10000)}`);
    await screenshot(driver, 'ledger-editor-unbalanced-light');

    // Unbalanced: refused by the page, nothing sent, every field kept.
    await click(driver, 'button', 'Enregistrer');
    assert.equal(await alertText(driver),
      `Pièce déséquilibrée : écart de ${await fcfa(driver, 10000)} entre débit et crédit. Enregistrement impossible.`);
    assert.equal(await (await lineField(driver, 'Débit de la ligne 1')).getAttribute('value'), '100 000');

    // A third line on an account that is not in the chart: the core's refusal, in the editor.
    await click(driver, 'button', 'Ajouter une ligne');
    const third = await lineField(driver, 'Compte de la ligne 3');
    await third.sendKeys('4459999');
    await typeAmount(driver, 'Débit de la ligne 3', '18000');
    await typeAmount(driver, 'Crédit de la ligne 2', '118000');
    assert.equal(await ecart(driver), '0 FCFA');
    await click(driver, 'button', 'Enregistrer');
    const refusal = await waitFor(driver, () => {
      const text = document.querySelector('.piece-editor [role=alert]')?.textContent;
      return text && !text.startsWith('Pièce déséquilibrée') ? text : null;
    }, 'the core did not refuse the unknown account');
    assert.match(refusal, /4459999/);
    assert.equal((await invoke(driver, 'get_pieces', { du: '0001-01-01', au: '9999-12-31' })).ok.pieces.length, 0);

    assert.deepEqual(await chooseAccount(driver, 3, 'tva récupérable sur ach'), ['4452', 'TVA récupérable sur achats']);
    await click(driver, 'button', 'Enregistrer');
    await waitFor(driver, () => document.querySelector('.piece-editor') === null, 'the editor stayed open');
    assert.match(await statusText(driver), /Pièce FAC-101 enregistrée au brouillard/);

    const [stored] = (await invoke(driver, 'get_pieces', { du: '0001-01-01', au: '9999-12-31' })).ok.pieces;
    assert.deepEqual(
      [stored.etat, stored.numero, stored.journal, stored.date, stored.reference, stored.total_debit, stored.total_credit],
      ['brouillard', null, 'AC', `${YEAR}-03-14`, 'FAC-101', 118000, 118000],
    );
    assert.deepEqual(stored.lignes.map((l) => [l.compte, l.debit, l.credit]), [['601', 100000, 0], ['4011', 0, 118000], ['4452', 18000, 0]]);
    const rows = await panelRows(driver);
    assert.deepEqual(rows.map((r) => [r[0], r[1], r[2]]), [
      ['14/03/2026', 'FAC-101Brouillard', '601'], ['14/03/2026', 'FAC-101Brouillard', '4011'], ['14/03/2026', 'FAC-101Brouillard', '4452'],
    ]);
  });

  test('validation from the brouillard gives the final number; the reversal mirrors the voucher', async () => {
    await openTab(driver, 'Brouillard');
    const [row] = await panelRows(driver);
    assert.deepEqual(row.slice(1, 4), ['14/03/2026', 'AC', 'FAC-101']);
    assert.equal(row[7], 'Équilibrée');
    await driver.findElement(By.css('input[aria-label="Sélectionner la pièce FAC-101"]')).click();
    await driver.findElement(By.xpath("//button[starts-with(normalize-space(.), 'Valider la sélection')]")).click();
    assert.match(await statusText(driver), new RegExp(`Pièces validées : AC-${YEAR}-0001\\.`));
    await waitFor(driver, () => document.querySelector('.brouillard .table-empty')?.textContent === 'Aucune pièce au brouillard.', 'the draft stayed');

    await openTab(driver, 'Journal');
    await waitFor(driver, () => document.querySelector('.journal-table tbody tr .piece-ref')?.textContent.includes('-0001'), 'no number shown');
    assert.deepEqual((await panelRows(driver))[0].slice(0, 3), ['14/03/2026', `AC-${YEAR}-0001Contre-passer`, '601']);

    await click(driver, 'button', 'Contre-passer');
    const date = await driver.findElement(By.css('.modal #reverse-date'));
    await setDate(driver, date, `${YEAR}-03-31`);
    await screenshot(driver, 'ledger-reverse-light');
    await driver.findElement(By.xpath("//div[@class='modal']//button[normalize-space(.)='Contre-passer']")).click();
    assert.match(await statusText(driver), new RegExp(`Pièce AC-${YEAR}-0001 contre-passée par AC-${YEAR}-0002\\.`));
    await waitFor(driver, () => document.querySelectorAll('.journal-table tbody tr').length === 6, 'the reversal is not listed');
    const rows = await panelRows(driver);
    const amount = await fcfa(driver, 100000);
    assert.deepEqual([...rows[0].slice(0, 3), ...rows[0].slice(4)], ['31/03/2026', `AC-${YEAR}-0002Contre-passation`, '601', '-', amount]);
    assert.equal(rows[3][1], `AC-${YEAR}-0001Contre-passée`);
    // The core refuses to touch the validated voucher.
    const refused = await invoke(driver, 'delete_piece', { id: (await invoke(driver, 'get_pieces', { du: '0001-01-01', au: '9999-12-31', etat: 'validee' })).ok.pieces[1].id });
    assert.ok(refused.error, 'a validated voucher was deleted');
  });

  test('lines typed with "Nouvelle écriture" join the draft of their piece, validated once balanced', async () => {
    const saveLine = async (values) => {
      await click(driver, 'button', 'Nouvelle écriture');
      for (const [label, text] of Object.entries(values)) {
        await driver.findElement(By.xpath(`//div[@class='modal']//div[@class='form-group'][label='${label}']/*[2]`)).sendKeys(text);
      }
      await click(driver, 'button', 'Enregistrer');
      await waitFor(driver, () => document.querySelector('.modal') === null, 'the line dialog stayed open');
    };
    await saveLine({ 'N° de pièce': 'VTE-200', Compte: '411', Libellé: 'Client Ndiaye', 'Débit (FCFA)': '250000' });
    await openTab(driver, 'Brouillard');
    const unbalanced = await driver.findElement(By.css('input[aria-label="Sélectionner la pièce VTE-200"]'));
    assert.equal(await unbalanced.isEnabled(), false);
    await saveLine({ 'N° de pièce': 'VTE-200', Compte: '701', Libellé: 'Ventes de marchandises', 'Crédit (FCFA)': '250000' });
    await waitFor(driver, () => document.querySelector('.brouillard tbody tr .badge-ok')?.textContent === 'Équilibrée', 'the draft did not balance');
    const [row] = await panelRows(driver);
    assert.deepEqual(row.slice(3, 7), ['VTE-200', 'Client Ndiaye', await fcfa(driver, 250000), await fcfa(driver, 250000)]);
    await screenshot(driver, 'ledger-brouillard-light');
    await driver.findElement(By.css('input[aria-label="Sélectionner la pièce VTE-200"]')).click();
    await driver.findElement(By.xpath("//button[starts-with(normalize-space(.), 'Valider la sélection')]")).click();
    assert.match(await statusText(driver), new RegExp(`Pièces validées : OD-${YEAR}-0001\\.`));
    // Once validated, no line may join it any more.
    const late = await invoke(driver, 'add_ecriture', { ecriture: { date: `${YEAR}-04-25`, compte: '411', libelle: 'x', debit: 1, credit: 0, piece: `OD-${YEAR}-0001` } });
    assert.ok(late.error, 'a line joined a validated voucher');
  });

  test('the chart view: search by number or label, a sub-account added, a refusal in French', async () => {
    await openTab(driver, 'Plan comptable');
    const search = await driver.findElement(By.css('#account-search'));
    await search.sendKeys('banques loc');
    await waitFor(driver, () => document.querySelectorAll('.accounts-table tbody tr').length === 1, 'the search did not narrow');
    assert.deepEqual(await panelRows(driver), [['521', 'Banques locales', '5']]);
    await search.clear();
    await search.sendKeys('4011');
    await (await driver.findElement(By.css('#account-numero'))).sendKeys('4011001');
    await (await driver.findElement(By.css('#account-intitule'))).sendKeys('Fournisseur Diallo');
    await click(driver, 'button', 'Ajouter');
    assert.match(await statusText(driver), /Compte 4011001 ajouté au plan\./);
    await waitFor(driver, () => [...document.querySelectorAll('.accounts-table td')].some((td) => td.textContent === 'Fournisseur Diallo'), 'the account is not listed');

    await (await driver.findElement(By.css('#account-numero'))).sendKeys('3999');
    await (await driver.findElement(By.css('#account-intitule'))).sendKeys('Stock divers');
    await click(driver, 'button', 'Ajouter');
    assert.match(await alertText(driver), /3999/);
    assert.equal(await (await driver.findElement(By.css('#account-numero'))).getAttribute('value'), '3999');
    const comptes = (await invoke(driver, 'get_comptes')).ok;
    assert.ok(comptes.some((c) => c.numero === '4011001' && c.intitule === 'Fournisseur Diallo'));
    assert.ok(!comptes.some((c) => c.numero === '3999'));

    // The new sub-account is offered in the editor at once.
    await click(driver, 'button', 'Nouvelle pièce');
    assert.deepEqual(await chooseAccount(driver, 1, 'diallo'), ['4011001', 'Fournisseur Diallo']);
    await click(driver, 'button', 'Annuler');
  });

  for (const theme of ['light', 'dark']) {
    test(`screenshots in the ${theme} theme`, async () => {
      const dark = await driver.executeScript(() => document.body.classList.contains('dark-mode'));
      if (dark !== (theme === 'dark')) await driver.findElement(By.css(`button[title="${dark ? 'Mode clair' : 'Mode sombre'}"]`)).click();
      await openTab(driver, 'Journal');
      await screenshot(driver, `ledger-journal-${theme}`);
      await driver.executeScript(() => document.querySelector('.journal-table').scrollIntoView());
      await screenshot(driver, `ledger-journal-table-${theme}`);
      await openTab(driver, 'Brouillard');
      await screenshot(driver, `ledger-brouillard-list-${theme}`);
      await openTab(driver, 'Plan comptable');
      await screenshot(driver, `ledger-plan-${theme}`);
      await click(driver, 'button', 'Nouvelle pièce');
      await (await inEditor(driver, '#piece-libelle')).sendKeys('Retrait espèces');
      await chooseAccount(driver, 1, '571');
      await typeAmount(driver, 'Débit de la ligne 1', '50 000');
      const field = await lineField(driver, 'Compte de la ligne 2');
      await field.sendKeys('ban');
      await driver.wait(async () => (await field.getAttribute('aria-expanded')) === 'true', 5000);
      await field.sendKeys(Key.ARROW_DOWN);
      await screenshot(driver, `ledger-editor-${theme}`);
      await click(driver, 'button', 'Annuler');
    });
  }
});
