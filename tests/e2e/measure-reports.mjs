// Measures how long a report takes to appear on screen, from the click on a
// card's "Générer" to the report's table drawn, for a validated journal of
// 100 lines and one of 1,000,000 lines, in the real application. It is a
// measurement, not a test (timings are asserted nowhere): the default run
// leaves it out; run it on its own with
//   TAMAREL_E2E_TESTS=measure-reports.mjs scripts/run-e2e.sh build
// or `make measure-reports`. SIZES=100,1000000 and PERIOD="Exercice 2026"
// (the whole journal in the period) by default.
// Each size: the application creates its file, quits, the journal is filled
// and validated with the sqlite3 tool, the application starts again, the
// period is applied on the Rapports page, and each report is opened ROUNDS
// times from its card; the median per report is printed, and the ratio of
// the large journal's median to the small one's.
import { join } from 'node:path';

import { By } from 'selenium-webdriver';

import { fillJournal } from './lib/bigJournal.mjs';
import { launch, tempDir, waitForPage } from './lib/app.mjs';

const ROUNDS = 7;
const SIZES = (process.env.SIZES ?? '100,1000000').split(',').map(Number);
const PERIOD = process.env.PERIOD ?? 'Exercice 2026';
const REPORTS = ['Balance générale', 'Compte de résultat', 'Bilan comptable'];

/** Milliseconds from the click on the card's "Générer" to the report's rows painted. */
async function openReport(driver, nom) {
  return driver.executeAsyncScript((name, done) => {
    const card = [...document.querySelectorAll('.report-card')].find((c) => c.querySelector('h3').textContent === name);
    const start = performance.now();
    card.querySelector('.report-generate').click();
    const check = () => {
      if (document.querySelector('.report-sheet tbody tr')) {
        requestAnimationFrame(() => done(performance.now() - start));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  }, nom);
}

async function backToList(driver) {
  await driver.findElement(By.css('.report-back')).click();
  await driver.wait(async () => (await driver.findElements(By.css('.report-card'))).length === 6, 20000);
}

async function applyPeriod(driver) {
  await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Rapports']")).click();
  await driver.wait(async () => (await driver.findElements(By.css('.report-card'))).length === 6, 20000);
  await driver.executeScript((period) => {
    const select = document.querySelector('.filters-grid select');
    select.value = period;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  }, PERIOD);
  await driver.findElement(By.xpath("//button[.='Appliquer']")).click();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const results = {};
for (const size of SIZES) {
  const workdir = tempDir('measure-work');
  const dataHome = tempDir('measure-data');
  let app = await launch({ workdir, dataHome });
  await waitForPage(app.driver);
  await app.quit();
  const started = Date.now();
  const count = fillJournal(join(workdir, 'tamarel.db'), size, { validated: true });
  const filled = (Date.now() - started) / 1000;
  app = await launch({ workdir, dataHome });
  await waitForPage(app.driver);
  await app.driver.manage().setTimeouts({ script: 120000 });
  await applyPeriod(app.driver);
  results[size] = {};
  for (const nom of REPORTS) {
    const times = [];
    for (let i = 0; i < ROUNDS; i += 1) {
      times.push(await openReport(app.driver, nom));
      await backToList(app.driver);
    }
    results[size][nom] = median(times);
    console.log(`${count} lines (filled in ${filled.toFixed(1)} s), ${nom}, ${PERIOD}: drawn in median `
      + `${median(times).toFixed(1)} ms (${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
  }
  await app.quit();
}
if (SIZES.length === 2) {
  const [small, large] = SIZES;
  for (const nom of REPORTS) {
    console.log(`${nom}: ${large} lines / ${small} lines = ${(results[large][nom] / results[small][nom]).toFixed(2)}x`);
  }
}
