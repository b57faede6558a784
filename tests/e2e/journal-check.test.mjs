// The journal check on the Comptabilité page, in the real application, with
// the real sqlite3 tool editing the open file behind its back: a whole
// journal reads as such; a forged daily balance and a cut tail (the newest
// voucher gone with its counter, the guards dropped) are named in French.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { By } from 'selenium-webdriver';

import { invoke, launch, waitForPage, waitForPaint } from './lib/app.mjs';

const voucher = (date, amount) => ({
  date, journal: 'OD', libelle: `Pièce du ${date}`, reference: '',
  lignes: [
    { compte: '6011', libelle: '', debit: amount, credit: 0 },
    { compte: '4011', libelle: '', debit: 0, credit: amount },
  ],
});

describe('the journal check on the Comptabilité page', () => {
  let app;
  let driver;
  const sqlite3 = (sql) => execFileSync('sqlite3', ['-bail', join(app.workdir, 'tamarel.db'), sql], { encoding: 'utf8' });

  const shown = () => driver.executeScript(() => {
    const box = document.querySelector('.journal-check > div');
    return box && [box.getAttribute('role'), ...[...box.querySelectorAll('p, li')].map((e) => e.textContent)];
  });

  /** Clicks "Vérifier le journal" and returns the result box's sentences once a new answer shows. */
  async function check() {
    const before = JSON.stringify(await shown());
    await driver.findElement(By.xpath("//button[normalize-space(.)='Vérifier le journal']")).click();
    return driver.wait(async () => {
      const now = await shown();
      return now && JSON.stringify(now) !== before && now;
    }, 10000, 'no new check result shown');
  }

  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver);
    const ids = [];
    for (const [date, amount] of [['2026-01-05', 4720], ['2026-01-06', 3000]]) {
      ids.push((await invoke(driver, 'add_piece', { piece: voucher(date, amount) })).ok.id);
    }
    assert.ok((await invoke(driver, 'valider_pieces', { ids })).ok);
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Comptabilité']")).click();
    await driver.wait(() => driver.executeScript(() => document.querySelector('.journal-table') !== null), 10000);
  });
  after(async () => app?.quit());

  test('a whole journal reads as such', async () => {
    assert.deepEqual(await check(), ['status', 'Journal intègre : 2 pièces validées vérifiées.']);
  });

  test('a forged daily balance is refused, and once forged with the guard dropped, named', async () => {
    assert.throws(() => sqlite3("UPDATE soldes_jour SET debit = 9999 WHERE compte = '6011';"),
      /Soldes journaliers : ils ne changent que par la validation d'une pièce/);
    sqlite3('DROP TRIGGER soldes_jour_garde_modification; DROP TRIGGER soldes_jour_rang_modification; '
      + "UPDATE soldes_jour SET debit = 3700 WHERE date = '2026-01-06' AND compte = '6011';");
    const found = await check();
    assert.equal(found[0], 'alert');
    assert.equal(found[1], 'Le journal a été modifié hors de Tamarel (2 pièces validées vérifiées) :');
    const [a3700, a3000] = await driver.executeScript(() => [3700, 3000].map((v) => `${v.toLocaleString()} FCFA`));
    assert.equal(found[2], `Soldes journaliers du 06/01/2026, compte 6011 : débit ${a3700} et crédit 0 FCFA, `
      + `alors que les écritures validées donnent ${a3000} et 0 FCFA.`);
    await waitForPaint(driver);
    await app.screenshot('journal-check-forged-fold');
    sqlite3("UPDATE soldes_jour SET debit = 3000 WHERE date = '2026-01-06' AND compte = '6011';");
  });

  test('the newest voucher cut off with its counter and fold is named by the anchor', async () => {
    sqlite3('DROP TRIGGER ecritures_garde_suppression; DROP TRIGGER pieces_garde_suppression; '
      + 'DROP TRIGGER soldes_jour_garde_suppression; '
      + "DELETE FROM ecritures WHERE piece = 'OD-2026-0002'; DELETE FROM pieces WHERE numero = 'OD-2026-0002'; "
      + "UPDATE numerotation SET dernier = 1; DELETE FROM soldes_jour WHERE date = '2026-01-06';");
    assert.deepEqual(await check(), [
      'alert',
      'Le journal a été modifié hors de Tamarel (1 pièce validée vérifiée) :',
      "Fin du journal : le journal s'arrête au rang 1 alors que la dernière pièce validée ancrée est au rang 2 : "
        + 'des pièces validées ont disparu de la fin du journal.',
    ]);
    await waitForPaint(driver);
    await app.screenshot('journal-check-cut-tail');
  });
});
