// Two workstations on one shared PostgreSQL database: a throwaway cluster
// started here (trust authentication over its Unix socket), two application
// processes each with its own working folder holding base-partagee.json.
// One adds a voucher; the other's open journal shows it without a reload.
// Then the shared database dialog, in both themes, for the screenshots.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';

const ROOT = resolve(import.meta.dirname, '..', '..');
const CLUSTER = join('/tmp', `tamarel-e2e-pg-${process.pid}`);
const cluster = (action) => execFileSync(join(ROOT, 'scripts', 'pg-test-cluster.sh'), [action, CLUSTER],
  { encoding: 'utf8' });

function workstation() {
  const workdir = tempDir('shared');
  writeFileSync(join(workdir, 'base-partagee.json'), JSON.stringify({
    version: 1, engine: 'postgresql', host: CLUSTER, port: 5432, database: 'postgres', user: 'tamarel',
  }));
  return launch({ workdir });
}

async function screenshot(app, name) {
  await sleep(600);
  await waitForPaint(app.driver);
  return app.screenshot(name);
}

const waitFor = (driver, read, message, limitMs = 10000, ...args) =>
  driver.wait(() => driver.executeScript(read, ...args), limitMs, message);

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space(.)='${text}']`);

describe('two workstations on one shared database', () => {
  let first;
  let second;

  before(async () => {
    cluster('start');
    first = await workstation();
    second = await workstation();
    await waitForPage(first.driver);
    await waitForPage(second.driver);
  });
  after(async () => {
    await first?.quit();
    await second?.quit();
    cluster('stop');
  });

  test("a voucher added on one appears in the other's open journal", async () => {
    const { driver } = second;
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Comptabilité']")).click();
    await waitFor(driver, () => document.querySelector('.journal-table') !== null, 'the journal is not shown');
    const before = await driver.executeScript(() => document.querySelector('.journal-table').textContent);
    assert.ok(!before.includes('Livraison poste 1'));
    await driver.executeScript(() => { window.__notReloaded = true; });

    const today = new Date().toLocaleDateString('sv-SE');
    const piece = { date: today, journal: 'CA', libelle: 'Livraison poste 1', reference: 'P1-001', lignes: [
      { compte: '571', libelle: '', debit: 12500, credit: 0 }, { compte: '701', libelle: '', debit: 0, credit: 12500 }] };
    const added = await invoke(first.driver, 'add_piece', { piece });
    assert.ok('ok' in added, JSON.stringify(added));
    const started = Date.now();

    await waitFor(driver, () => document.querySelector('.journal-table')?.textContent.includes('Livraison poste 1'),
      'the other workstation did not show the voucher', 5000);
    const elapsed = Date.now() - started;
    assert.equal(await driver.executeScript(() => window.__notReloaded), true, 'the page was reloaded');
    console.log(`shown on the other workstation after ${elapsed} ms`);
    await screenshot(second, 'shared-journal-second-workstation');
  });

  test('what one workstation validates, buys and receives, the other reads in its statements and stock', async () => {
    const today = new Date().toLocaleDateString('sv-SE');
    const year = today.slice(0, 4);
    const drafts = await invoke(second.driver, 'get_pieces', { du: `${year}-01-01`, au: `${year}-12-31`, etat: 'brouillard' });
    const ids = drafts.ok.pieces.filter((p) => p.libelle === 'Livraison poste 1').map((p) => p.id);
    const validated = await invoke(second.driver, 'valider_pieces', { ids });
    assert.match(validated.ok?.[0]?.numero ?? JSON.stringify(validated), new RegExp(`^CA-${year}-0001$`));

    const article = { code: 'SAC-50', nom: 'Ciment 50 kg', quantite: 0, seuil_min: 5, prix_unitaire: 5000, categorie: 'Matériaux' };
    assert.ok('ok' in await invoke(first.driver, 'add_article', { article }));
    const [{ id: articleId }] = (await invoke(second.driver, 'get_articles')).ok.filter((a) => a.code === 'SAC-50');
    const achat = await invoke(first.driver, 'add_achat_detaille', { achat: {
      date: today, fournisseur: 'Diallo', reference: 'F-PG-1', taux_tva: 0,
      lignes: [{ article: articleId, quantite: 10, prix_unitaire: 4000 }] } });
    assert.ok('ok' in achat, JSON.stringify(achat));
    const received = await invoke(second.driver, 'recevoir_achat', { id: achat.ok.achat.id });
    assert.match(received.ok?.numero ?? JSON.stringify(received), new RegExp(`^AC-${year}-0001$`));

    const balance = (await invoke(first.driver, 'get_balance', { du: `${year}-01-01`, au: `${year}-12-31` })).ok;
    const byAccount = Object.fromEntries(balance.comptes.map((c) => [c.compte, [c.debit, c.credit]]));
    assert.deepEqual(byAccount['571'], [12500, 0]);
    assert.deepEqual(byAccount['701'], [0, 12500]);
    assert.deepEqual(byAccount['6011'], [40000, 0]);
    assert.equal(balance.equilibree, true);
    const stock = (await invoke(first.driver, 'get_stock_valorise')).ok.find((a) => a.code === 'SAC-50');
    assert.deepEqual([stock.quantite, stock.cmup, stock.valeur], [10, 4000, 40000]);
    const check = (await invoke(second.driver, 'verifier_journal')).ok;
    assert.equal(check.ok, true, JSON.stringify(check));
  });

  test('the file commands answer that the server keeps its own backups', async () => {
    const answer = await invoke(first.driver, 'lister_sauvegardes');
    assert.match(answer.error ?? '', /^La base partagée est sauvegardée sur le serveur/);
    const active = await invoke(first.driver, 'get_base_active');
    assert.deepEqual(active.ok, {
      moteur: 'postgresql', hote: CLUSTER, port: 5432, base: 'postgres', utilisateur: 'tamarel',
      connexion_non_verifiee: false, certificat_ca: '',
      securite: "Connexion locale par socket : le chiffrement TLS ne s'y applique pas.",
    });
  });

  for (const theme of ['light', 'dark']) {
    test(`the shared database dialog in the ${theme} theme`, async () => {
      const { driver } = first;
      const dark = await driver.executeScript(() => document.body.classList.contains('dark-mode'));
      if (dark !== (theme === 'dark')) {
        await driver.findElement(By.css(`button[title="${dark ? 'Mode clair' : 'Mode sombre'}"]`)).click();
      }
      {
        await driver.findElement(By.css('button[title="Profil"]')).click();
        await driver.findElement(By.xpath("//a[contains(@class,'dropdown-item')][normalize-space(.)='Paramètres']")).click();
        await driver.findElement(byText('button', 'Base de données partagée…')).click();
      }
      await waitFor(driver, () => document.querySelector('.shared-base-dialog strong')?.textContent.startsWith('Base partagée'),
        'the active base is not shown');
      await driver.findElement(byText('button', 'Copier mes données locales vers le serveur')).isEnabled()
        .then((enabled) => assert.equal(enabled, false));
      await screenshot(first, `shared-dialog-${theme}`);
      await driver.findElement(By.css('.shared-base-dialog .modal-actions button')).click();
      await driver.findElement(By.css('.settings-dialog .modal-actions button')).click();
    });
  }
});
