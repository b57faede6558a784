import { describe, expect, it, vi } from 'vitest';
import { invokeCommand } from '../bridge/ipc.js';
import { formatSize, outcomeMessage, runFileCommand } from './fileCommand.js';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn() }));

describe('file commands', () => {
  it.each([
    ['a path', () => Promise.resolve('/tmp/a.db'), { status: 'done', path: '/tmp/a.db' }],
    ['null', () => Promise.resolve(null), { status: 'cancelled' }],
    ['a rejection', () => Promise.reject('Ce fichier n\'est pas une sauvegarde Tamarel'),
      { status: 'failed', error: 'Ce fichier n\'est pas une sauvegarde Tamarel' }],
  ])('sorts %s', async (_, answer, outcome) => {
    invokeCommand.mockImplementation(answer);
    await expect(runFileCommand('sauvegarder_base')).resolves.toEqual(outcome);
  });

  it.each([
    [{ status: 'done', path: '/a b/c.csv' }, { ok: true, text: 'Fait : /a b/c.csv' }],
    [{ status: 'cancelled' }, null],
    [{ status: 'failed', error: 'Refusé' }, { ok: false, text: 'Refusé' }],
  ])('words %o', (outcome, message) => {
    expect(outcomeMessage(outcome, 'Fait')).toEqual(message);
  });

  it.each([
    [0, '0 o'], [1023, '1023 o'], [1024, '1 Ko'], [1536, '1,5 Ko'], [1048576, '1 Mo'], [5 * 1024 ** 3, '5 Go'],
  ])('sizes %i bytes as %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});
