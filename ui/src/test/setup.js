// Every test starts from an empty document, storage and address.
import { afterEach } from 'vitest';
import { cleanup } from '@testing-library/preact';

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  document.body.className = '';
  window.history.replaceState(null, '', '/');
});
