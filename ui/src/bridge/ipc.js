// The page's side of the command bridge.
//
// A call to the core travels as one message through window.__CORE_IPC__
// (installed by the native shell before this script runs); the core answers
// by evaluating a script that calls window["_" + id] for one of two ids the
// page registered for the call. Ids are random so that a script in the page
// cannot guess and answer another caller's pending call.

/**
 * Draws a callback id: an unsigned 32-bit integer from the web view's
 * cryptographic random source. Collisions are not checked (2^32 ids).
 */
function drawId() {
  return window.crypto.getRandomValues(new Uint32Array(1))[0];
}

/**
 * Installs `callback` as window["_" + id] and returns the id.
 * Takes the function to call (may be absent: the value is then dropped) and
 * `once`: when true the property deletes itself before the function runs,
 * so an answer can be delivered only once. The property is not writable but
 * configurable, so page code cannot replace it yet it can be deleted.
 * Never fails.
 */
export function registerCallback(callback, once = false) {
  const id = drawId();
  const name = `_${id}`;
  Object.defineProperty(window, name, {
    value: (result) => {
      if (once) delete window[name];
      return callback && callback(result);
    },
    writable: false,
    configurable: true,
  });
  return id;
}

/**
 * Calls the core command `cmd` with the named arguments `args`.
 * Returns a promise that resolves with the command's result or rejects with
 * its error text (a plain string). Whichever callback of the pair runs first
 * deletes the other, so no property of the call is left behind. If posting
 * the message throws (no bridge in this page), the promise rejects with that
 * error and both callbacks are removed.
 */
export function invokeCommand(cmd, args = {}) {
  return new Promise((resolve, reject) => {
    const callback = registerCallback((result) => {
      resolve(result);
      delete window[`_${error}`];
    }, true);
    const error = registerCallback((text) => {
      reject(text);
      delete window[`_${callback}`];
    }, true);
    try {
      window.__CORE_IPC__({ cmd, callback, error, ...args });
    } catch (failure) {
      delete window[`_${callback}`];
      delete window[`_${error}`];
      reject(failure);
    }
  });
}
