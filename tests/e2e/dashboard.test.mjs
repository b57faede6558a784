// The dashboard and the bell in the real application, from an empty file:
// zeros and the invitation to start; then a purchase received, a sale
// validated, a voucher validated and a draft recorded through the bridge,
// and the cards, the latest transactions and the badge checked against the
// books (figures computed by hand below); each notification leads where the
// user acts. Screenshots of the dashboard and of the open notification
// menu and of the whole list in both themes at 1366×768 go to the
// screenshot folder (dashboard-*.png).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By, until } from 'selenium-webdriver';

import { invoke, launch, waitForPage, waitForPaint } from './lib/app.mjs';
import { clickLink, clickWhenShown, text, waitTitle } from './lib/page.mjs';

const TIMEOUT = { timeout: 120000 };

const figures = (driver) => driver.executeScript(() => [...document.querySelectorAll('.stat-card')].map((card) => [
  card.querySelector('h3').textContent, card.querySelector('.value').textContent,
  card.querySelector('.stat-trend').textContent,
]));
const rows = (driver) => driver.executeScript(() => [...document.querySelectorAll('.card .table tbody tr')]
  .map((tr) => [...tr.cells].map((td) => td.textContent)));
const badge = (driver) => text(driver, '.notification-badge');
// Amounts as the page writes them: the web view's own grouping, then FCFA.
const amount = (driver, value) => driver.executeScript((v) => `${Number(v).toLocaleString()} FCFA`, value);
const pageDay = (driver) => driver.executeScript(() => {
  const d = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
});

async function ok(driver, cmd, args) {
  const answer = await invoke(driver, cmd, args);
  assert.ok('ok' in answer, `${cmd}: ${JSON.stringify(answer)}`);
  return answer.ok;
}

async function goTo(driver, label, title) {
  await clickLink(driver, label);
  await waitTitle(driver, title);
}

async function shoot(app, name) {
  await sleep(600);
  await waitForPaint(app.driver);
  await app.screenshot(`dashboard-${name}`);
}

// The theme button is pressed by script: an open dialog's overlay covers it.
async function setTheme(driver, dark) {
  const isDark = await driver.executeScript(() => document.body.classList.contains('dark-mode'));
  if (isDark !== dark) {
    await driver.executeScript((title) => document.querySelector(`button[title="${title}"]`).click(), dark ? 'Mode sombre' : 'Mode clair');
  }
}

describe('the dashboard and the bell follow the books', () => {
  let app;
  let today;
  before(async () => {
    app = await launch();
    await app.driver.manage().window().setRect({ width: 1366, height: 768 });
    await waitForPage(app.driver);
    today = await pageDay(app.driver);
  });
  after(() => app?.quit());

  test('an empty file shows zeros and the invitation to start', TIMEOUT, async () => {
    const { driver } = app;
    await driver.wait(async () => (await text(driver, '.dashboard-start')) !== null, 10000, 'invitation');
    const zero = await amount(driver, 0);
    const year = today.slice(0, 4);
    assert.deepEqual(await figures(driver), [
      ["Chiffre d'affaires", zero, '— ce mois'],
      ['Achats du mois', zero, '— ce mois'],
      ['Articles en stock', '0', '0 alerte de stock bas'],
      ['Bénéfice net', zero, `Résultat nul de l'exercice ${year}`],
    ]);
    assert.deepEqual(await rows(driver), [['Aucune transaction validée pour le moment.']]);
    const links = await driver.executeScript(() => [...document.querySelectorAll('.dashboard-start a')].map((a) => a.textContent));
    assert.deepEqual(links, ['Un premier article', 'Un premier achat', 'Une première écriture']);
    for (const dark of [false, true]) {
      await setTheme(driver, dark);
      await shoot(app, `vide-${dark ? 'sombre' : 'clair'}`);
    }
    await setTheme(driver, false);
    await driver.findElement(By.xpath("//a[.='Un premier article']")).click();
    await driver.wait(async () => (await text(driver, 'main.main-content .page-header h2')) === 'Gestion du stock', 10000);
    await goTo(driver, 'Tableau de bord', 'Tableau de bord');
  });

  test('a purchase, a sale and a voucher show on the cards, in the list and on the bell', TIMEOUT, async () => {
    const { driver } = app;
    // One article under its threshold of 50; 10 bought at 1 000 (HT 10 000,
    // TTC 11 800), 4 sold at 3 000 (HT 12 000, TTC 14 160), a rent of
    // 5 000 paid by bank, and a draft left waiting.
    await ok(driver, 'add_article', { article: { code: 'RIZ', nom: 'Riz', quantite: 0, seuil_min: 50, prix_unitaire: 0, categorie: 'Fournitures' } });
    const article = (await ok(driver, 'get_articles', {})).find((a) => a.code === 'RIZ').id;
    const lignes = (quantite, prix) => [{ article, quantite, prix_unitaire: prix }];
    const achat = await ok(driver, 'add_achat_detaille', { achat: { date: today, fournisseur: 'Sow', reference: 'ACH-1', taux_tva: 18, lignes: lignes(10, 1000) } });
    await ok(driver, 'recevoir_achat', { id: achat.achat.id });
    const vente = await ok(driver, 'add_vente', { vente: { date: today, client: 'Diop', taux_tva: 18, lignes: lignes(4, 3000) } });
    await ok(driver, 'valider_vente', { id: vente.vente.id });
    const loyer = await ok(driver, 'add_piece', { piece: { date: today, journal: 'BQ', libelle: 'Loyer du mois', reference: 'L-1',
      lignes: [{ compte: '6222', libelle: '', debit: 5000, credit: 0 }, { compte: '5211', libelle: '', debit: 0, credit: 5000 }] } });
    await ok(driver, 'valider_pieces', { ids: [loyer.id] });
    await ok(driver, 'add_piece', { piece: { date: today, journal: 'OD', libelle: 'À revoir', reference: 'B-1',
      lignes: [{ compte: '6222', libelle: '', debit: 100, credit: 0 }, { compte: '5211', libelle: '', debit: 0, credit: 100 }] } });

    await goTo(driver, 'Stock', 'Gestion du stock');
    await goTo(driver, 'Tableau de bord', 'Tableau de bord');
    await driver.wait(async () => (await figures(driver))[2][1] === '1', 10000, 'articles counted');
    // Résultat: 12 000 of sales − 10 000 of purchases − 5 000 of rent.
    assert.deepEqual(await figures(driver), [
      ["Chiffre d'affaires", await amount(driver, 12000), '— ce mois'],
      ['Achats du mois', await amount(driver, 10000), '— ce mois'],
      ['Articles en stock', '1', '1 alerte de stock bas'],
      ['Bénéfice net', await amount(driver, -3000), `Perte de l'exercice ${today.slice(0, 4)}`],
    ]);
    assert.equal(await text(driver, '.dashboard-start'), null);
    const day = `${today.slice(8, 10)}/${today.slice(5, 7)}/${today.slice(0, 4)}`;
    const listed = await rows(driver);
    assert.deepEqual(listed.map(([date, type, , montant]) => [date, type, montant]), [
      [day, 'Écriture', await amount(driver, 5000)],
      [day, 'Vente', await amount(driver, 14160)],
      [day, 'Achat', await amount(driver, 11800)],
    ]);
    assert.match(listed[0][2], /^Loyer du mois \(BQ-\d{4}-\d{4}\)$/);
    assert.match(listed[1][2], /^Vente FV-\d{4}-0001 - Diop \(VT-\d{4}-\d{4}\)$/);
    assert.match(listed[2][2], /^Achat ACH-1 - Sow \(AC-\d{4}-\d{4}\)$/);

    // The bell: the draft and the article, plus a backup entry exactly when
    // the automatic copies say so.
    const copies = await ok(driver, 'lister_sauvegardes', {});
    const backupDue = !copies.some((c) => c.nom.startsWith(`tamarel-${today}`));
    await driver.wait(async () => (await badge(driver)) === String(backupDue ? 3 : 2), 10000, 'badge');
    await driver.findElement(By.css('button[title="Notifications"]')).click();
    const titles = await driver.executeScript(() => [...document.querySelectorAll('.notifications-menu .notification-title')].map((p) => p.textContent));
    assert.deepEqual(titles, ['Brouillons à valider', 'Stock faible', ...(backupDue ? ['Sauvegarde à faire'] : [])]);
    assert.equal(await text(driver, '.notifications-menu .notification-desc'), '1 pièce en attente de validation');
    for (const dark of [false, true]) {
      await setTheme(driver, dark);
      await shoot(app, `menu-${dark ? 'sombre' : 'clair'}`);
    }
    await driver.findElement(By.css('button[title="Notifications"]')).click();
    for (const dark of [true, false]) {
      await setTheme(driver, dark);
      await shoot(app, `livres-${dark ? 'sombre' : 'clair'}`);
    }
  });

  test('each notification leads where the user acts, and the profile entries open the settings', TIMEOUT, async () => {
    const { driver } = app;
    await clickWhenShown(driver, By.css('button[title="Notifications"]'));
    await clickWhenShown(driver, By.xpath("//p[@class='notification-title'][.='Brouillons à valider']"));
    await driver.wait(async () => (await text(driver, '.tab.active')) !== null, 10000, 'tab');
    assert.equal(await text(driver, 'main.main-content .page-header h2'), 'Comptabilité OHADA');
    assert.equal(await driver.executeScript(() => document.querySelector('.tab.active').id), 'tab-brouillard');

    await clickWhenShown(driver, By.css('button[title="Notifications"]'));
    await clickWhenShown(driver, By.xpath("//a[.='Voir toutes les notifications']"));
    for (const dark of [true, false]) {
      await setTheme(driver, dark);
      await shoot(app, `liste-${dark ? 'sombre' : 'clair'}`);
    }
    await clickWhenShown(driver, By.xpath("//div[@role='dialog'][@aria-label='Notifications']//p[.='Stock faible']"));
    await driver.wait(async () => (await text(driver, 'main.main-content .page-header h2')) === 'Gestion du stock', 10000);

    // Validating the draft and filling the stock empties the bell's count of them.
    const draft = (await ok(driver, 'get_pieces', { du: '1900-01-01', au: '9999-12-31', etat: 'brouillard' }));
    const ids = (draft.pieces ?? draft).map((p) => p.id);
    await ok(driver, 'valider_pieces', { ids });
    await goTo(driver, 'Tableau de bord', 'Tableau de bord');
    const copies = await ok(driver, 'lister_sauvegardes', {});
    const backupDue = !copies.some((c) => c.nom.startsWith(`tamarel-${today}`));
    await driver.wait(async () => (await badge(driver)) === String(backupDue ? 2 : 1), 10000, 'badge after validation');

    for (const entry of ['Mon profil', 'Paramètres', 'Préférences']) {
      await clickWhenShown(driver, By.css('button[title="Profil"]'));
      await clickWhenShown(driver, By.xpath(`//a[@class='dropdown-item'][span='${entry}']`));
      const settings = By.css('div[role="dialog"][aria-label="Paramètres"]');
      await driver.wait(until.elementLocated(settings), 10000, `${entry} did not open the settings`);
      // "Fermer", pressed again if a click lands while the dialog is still being drawn.
      const close = By.xpath("//div[@role='dialog'][@aria-label='Paramètres']//button[.='Fermer']");
      await driver.wait(async () => {
        if ((await driver.findElements(settings)).length === 0) return true;
        await clickWhenShown(driver, close).catch(() => {});
        await sleep(300);
        return (await driver.findElements(settings)).length === 0;
      }, 15000, 'the settings stayed open');
    }
  });
});
