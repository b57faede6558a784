// Reading back the PDF files the application writes, with poppler's tools.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/**
 * The text of the PDF at `path`, one string per page, laid out as printed
 * (pdftotext -layout), with no-break and narrow no-break spaces made plain.
 */
export function pdfPages(path) {
  const text = execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', path, '-'], { encoding: 'utf8' });
  const pages = text.replace(/[\u202f\u00a0]/g, ' ').split('\f');
  if (pages.at(-1).trim() === '') pages.pop();
  return pages;
}

/** The words of a printed line, the runs of spaces between columns made one. */
export const squeeze = (line) => line.trim().replace(/ {2,}/g, ' | ');

/**
 * Renders page `page` of the PDF at `path` at 80 dpi to
 * <screenshot folder>/<name>.png, for looking at; returns its path.
 */
export function pdfPagePng(path, name, page = 1) {
  const folder = process.env.TAMAREL_E2E_SCREENSHOTS ?? join(tmpdir(), 'tamarel-e2e-screenshots');
  mkdirSync(folder, { recursive: true });
  const prefix = join(folder, name);
  execFileSync('pdftoppm', ['-png', '-r', '80', '-f', String(page), '-l', String(page), '-singlefile', path, prefix]);
  return `${prefix}.png`;
}
