import { describe, expect, it } from 'vitest';
import { NO_DOWNLOAD, downloadProgress, progressPercent } from './downloadProgress.js';

const status = (s, error = null) => ({ type: 'status', payload: { status: s, error } });
const chunk = (chunkLength, contentLength) => ({ type: 'chunk', payload: { chunkLength, contentLength } });
const run = (actions) => actions.reduce(downloadProgress, NO_DOWNLOAD);

describe('download progress', () => {
  it.each([
    ['nothing', [], { phase: 'idle', received: 0, total: null, error: null }],
    ['PENDING', [status('PENDING')], { phase: 'downloading', received: 0, total: null, error: null }],
    ['pieces with a known size', [status('PENDING'), chunk(400, 1000), chunk(100, 1000)],
      { phase: 'downloading', received: 500, total: 1000, error: null }],
    ['pieces without a size', [chunk(4096, null), chunk(10, null)], { phase: 'downloading', received: 4106, total: null, error: null }],
    ['a piece without PENDING (the prompt flow)', [chunk(10, 100)], { phase: 'downloading', received: 10, total: 100, error: null }],
    ['DOWNLOADED', [chunk(100, 100), status('DOWNLOADED')], { phase: 'installing', received: 100, total: 100, error: null }],
    ['an error during the download', [chunk(10, 100), status('ERROR', 'Network error: reset')],
      { phase: 'error', received: 10, total: 100, error: 'Network error: reset' }],
    ['an error while nothing downloads (a failed check)', [status('ERROR', 'Network error: offline')], NO_DOWNLOAD],
    ['UPTODATE', [status('UPTODATE')], NO_DOWNLOAD],
    ['DONE after the download', [chunk(1, 1), status('DOWNLOADED'), status('DONE')], { phase: 'done', received: 1, total: 1, error: null }],
    ['a new download after an error', [chunk(50, 100), status('ERROR', 'x'), chunk(20, 100)],
      { phase: 'downloading', received: 20, total: 100, error: null }],
    ['PENDING restarting the count', [chunk(50, 100), status('PENDING'), chunk(5, 100)],
      { phase: 'downloading', received: 5, total: 100, error: null }],
    ['a reset', [chunk(50, 100), { type: 'reset' }], NO_DOWNLOAD],
  ])('after %s', (_, actions, expected) => {
    expect(run(actions)).toEqual(expected);
  });

  it.each([
    [{ received: 0, total: 1000 }, 0],
    [{ received: 499, total: 1000 }, 49],
    [{ received: 1000, total: 1000 }, 100],
    [{ received: 1200, total: 1000 }, 100],
    [{ received: 10, total: null }, null],
    [{ received: 10, total: 0 }, null],
  ])('%j is %s %', (state, percent) => {
    expect(progressPercent(state)).toBe(percent);
  });
});
