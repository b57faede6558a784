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

const ROUNDS = Number(process.env.ROUNDS ?? 5);
const binaries = [['this build', process.env.TAMAREL_BINARY]];
if (process.env.BASELINE) binaries.push(['baseline', process.env.BASELINE]);

// One batch in the page: `count` calls of each kind, one after another,
// timed in batches of ten (the page's clock ticks in whole milliseconds).
function measure(driver, count) {
  return driver.executeAsyncScript((count, done) => {
    const timed = async (once) => {
      const times = [];
      for (let batch = 0; batch < count / 10; batch += 1) {
        const start = performance.now();
        for (let i = 0; i < 10; i += 1) await once();
        times.push((performance.now() - start) / 10);
      }
      return times;
    };
    const call = () => new Promise((resolve) => {
      let ok;
      let error;
      ok = window.__CORE__.transformCallback(() => { delete window[`_${error}`]; resolve(); }, true);
      error = window.__CORE__.transformCallback(() => { delete window[`_${ok}`]; resolve(); }, true);
      window.__CORE_IPC__({ cmd: 'get_achats', callback: ok, error });
    });
    const original = console.error;
    let pending = null;
    const echo = () => new Promise((resolve) => {
      pending = resolve;
      window.ipc.postMessage('x');
    });
    (async () => {
      const bridge = await timed(call);
      console.error = () => pending && pending();
      const bare = await timed(echo);
      console.error = original;
      done({ bridge, bare });
    })();
  }, count);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

// One build at a time: a second window over the first would hide it, and a
// hidden web view is throttled.
const apps = [];
for (const [name, binary] of binaries) {
  const app = await launch({ binary });
  const entry = { name, bridge: [], bare: [] };
  try {
    await waitForPage(app.driver, 60000);
    await app.driver.manage().setTimeouts({ script: 120000 });
    await measure(app.driver, 200);  // warm-up: caches, JIT, prepared statements
    for (let round = 0; round < ROUNDS; round += 1) {
      const { bridge, bare } = await measure(app.driver, 1000);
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
