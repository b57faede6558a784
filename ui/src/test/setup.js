// Every test starts from an empty document, storage and address.
import { afterEach } from 'vitest';
import { cleanup, configure } from '@testing-library/preact';

// The machines that run the tests are shared and often busy: wait longer
// than the library's 1 s for the page to settle before calling it a failure.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  document.body.className = '';
  window.history.replaceState(null, '', '/');
});
