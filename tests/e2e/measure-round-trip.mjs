// Measures the page → core → page round trip of one small command beside a
// bare echo in the same web view: get_achats on an empty local file against
// an unreadable text, which the core answers at once with one evaluated
// script (a console error), without routing, command or JSON writing. It is
// a measurement, not a test (timings are asserted nowhere): the default run
// leaves it out; run it on its own with
//   TAMAREL_E2E_TESTS=measure-round-trip.mjs scripts/run-e2e.sh build
// ROUNDS (5 by default) alternate 1,000 calls and 1,000 echoes, so both see
// the same machine; the figure is the ratio of their medians. BASELINE, the
// path of another build's executable, measures that one too, after this
// build's, for a before/after in one run.
import { launch, waitForPage } from './lib/app.mjs';
import { mean, percentile, roundTripTimes } from './lib/roundTrip.mjs';

const ROUNDS = Number(process.env.ROUNDS ?? 5);
const binaries = [['this build', process.env.TAMAREL_BINARY]];
if (process.env.BASELINE) binaries.push(['baseline', process.env.BASELINE]);

const median = (values) => percentile(values, 0.5);

// One build at a time: a second window over the first would hide it, and a
// hidden web view is throttled.
const apps = [];
for (const [name, binary] of binaries) {
  const app = await launch({ binary });
  const entry = { name, bridge: [], bare: [] };
  try {
    await waitForPage(app.driver, 60000);
    await app.driver.manage().setTimeouts({ script: 120000 });
    await roundTripTimes(app.driver, 200);  // warm-up: caches, JIT, prepared statements
    for (let round = 0; round < ROUNDS; round += 1) {
      const { bridge, bare } = await roundTripTimes(app.driver, 1000);
      entry.bridge.push(...bridge);
      entry.bare.push(...bare);
    }
  } finally {
    await app.quit();
  }
  apps.push(entry);
}
for (const { name, bridge, bare } of apps) {
  const line = (times) => `median ${median(times).toFixed(3)} ms, mean ${mean(times).toFixed(3)} ms`;
  console.log(`${name}: get_achats ${line(bridge)}; bare echo ${line(bare)}; `
    + `ratio of medians ${(median(bridge) / median(bare)).toFixed(2)}x, of means ${(mean(bridge) / mean(bare)).toFixed(2)}x`);
}
