// Driving the native (GTK) windows the page cannot reach: file dialogs found
// by title and typed into with xdotool, and screenshots of the whole X screen.
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const run = promisify(execFile);
const X_SCREENSHOT = join(dirname(fileURLToPath(import.meta.url)), 'x_screenshot.py');

/** The X window id of the visible window titled exactly `title`; throws after `limitMs`. */
export async function findWindow(title, limitMs = 15000) {
  const deadline = Date.now() + limitMs;
  while (Date.now() < deadline) {
    try {
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
      const id = stdout.trim().split('\n').filter(Boolean).pop();
      if (id) return id;
    } catch {
      // xdotool exits with 1 while nothing matches
    }
    await sleep(200);
  }
  throw new Error(`no window titled "${title}" appeared`);
}

/** True while a visible window titled `title` exists. */
export async function windowShown(title) {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
    return stdout.trim() !== '';
  } catch {
    return false;
  }
}

/**
 * Answers the GTK file dialog `id` with `path` as a person would: focus, the
 * location field (Ctrl+L for an open dialog; the name field, emptied with
 * Ctrl+A, for a save dialog), the path typed, Return.
 */
export async function typePathInto(id, path, { open = false } = {}) {
  await run('xdotool', ['windowfocus', '--sync', id]);
  await sleep(300);
  await run('xdotool', ['key', '--clearmodifiers', open ? 'ctrl+l' : 'ctrl+a']);
  await sleep(200);
  await run('xdotool', ['type', '--delay', '20', path]);
  await sleep(300);
  await run('xdotool', ['key', 'Return']);
}

/** Dismisses the dialog `id` as a person would with the Escape key. */
export async function cancelDialog(id) {
  await run('xdotool', ['windowfocus', '--sync', id]);
  await sleep(300);
  await run('xdotool', ['key', '--clearmodifiers', 'Escape']);
}

/** Writes a PNG of the whole X screen to <screenshot folder>/<name>.png and returns its path. */
export async function screenPng(name) {
  const folder = process.env.TAMAREL_E2E_SCREENSHOTS ?? join(tmpdir(), 'tamarel-e2e-screenshots');
  mkdirSync(folder, { recursive: true });
  const path = join(folder, `${name}.png`);
  await run('/usr/bin/python3', [X_SCREENSHOT, path]);
  return path;
}
