// Measures how long the Comptabilité page takes to show the first page of
// its journal for a journal of 100 lines and one of 1,000,000 lines, in the
// real application. It is a measurement, not a test (timings are asserted
// nowhere): the default run leaves it out; run it on its own with
//   TAMAREL_E2E_TESTS=measure-journal.mjs scripts/run-e2e.sh build
// (SIZES=100,1000000 by default).
// Each size: the application creates its file, quits, the journal is filled
// with the sqlite3 tool, the application starts again and the page is opened
// from the dashboard ROUNDS times; the median of the times from the click to
// the first journal row drawn is printed.
import { join } from 'node:path';

import { By } from 'selenium-webdriver';

import { fillJournal } from './lib/bigJournal.mjs';
import { launch, tempDir, waitForPage } from './lib/app.mjs';

const ROUNDS = 7;
const SIZES = (process.env.SIZES ?? '100,1000000').split(',').map(Number);

/** Milliseconds from the click on "Comptabilité" to its first journal row painted. */
async function openJournal(driver) {
  await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Tableau de bord']")).click();
  await driver.manage().setTimeouts({ script: 60000 });
  return driver.executeAsyncScript((done) => {
    const link = [...document.querySelectorAll('.nav-link')].find((a) => a.textContent === 'Comptabilité');
    const start = performance.now();
    link.click();
    const check = () => {
      if (document.querySelector('.journal-table tbody tr:not(.table-empty)')) {
        requestAnimationFrame(() => done(performance.now() - start));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

for (const size of SIZES) {
  const workdir = tempDir('measure-work');
  const dataHome = tempDir('measure-data');
  let app = await launch({ workdir, dataHome });
  await waitForPage(app.driver);
  await app.quit();
  const started = Date.now();
  const count = fillJournal(join(workdir, 'tamarel.db'), size);
  const filled = (Date.now() - started) / 1000;
  app = await launch({ workdir, dataHome });
  await waitForPage(app.driver);
  const times = [];
  for (let i = 0; i < ROUNDS; i += 1) times.push(await openJournal(app.driver));
  await app.quit();
  console.log(`${count} lines (filled in ${filled.toFixed(1)} s): first page shown in median ${median(times).toFixed(1)} ms `
    + `(${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
}
