// Build and test configuration of the page.
// The build must give exactly one document, one script and one style sheet
// with content-tagged names: the core embeds these three files and nothing else.
import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

export default defineConfig({
  plugins: [preact()],
  // Nothing beside the three built files may land in dist/, so no public folder.
  publicDir: false,
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // A single entry needs no preload helper; keeping it out keeps the script small.
    modulePreload: { polyfill: false },
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['./src/test/setup.js'],
    include: ['src/**/*.test.{js,jsx}'],
    // A page test renders whole pages; on a busy shared machine 5 s is short.
    testTimeout: 20000,
  },
});
