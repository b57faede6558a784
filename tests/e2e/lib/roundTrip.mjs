// The page → core → page round trip of one small command beside a bare echo
// in the same web view, measured in the page: `count` calls of get_achats
// (on the books the program opened), then `count` echoes (an unreadable text,
// which the core answers at once with one evaluated script, a console error,
// without routing, command or JSON writing). The page's clock ticks in whole
// milliseconds, so calls are timed in batches of ten: each batch gives one
// per-call figure, in milliseconds. Answers { bridge: [...], bare: [...] }.
export function roundTripTimes(driver, count) {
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

// The value below which the share `p` of `times` lies.
export function percentile(times, p) {
  return [...times].sort((a, b) => a - b)[Math.min(times.length - 1, Math.floor(times.length * p))];
}

export function mean(times) {
  return times.reduce((a, b) => a + b, 0) / times.length;
}
