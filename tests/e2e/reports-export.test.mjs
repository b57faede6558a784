// The reports exported as a person does it: a report opened on screen, its
// PDF or CSV button pressed, a path typed into the real GTK save dialog
// (driven with xdotool), and the file read back: the PDF's text with
// pdftotext, the CSV parsed. The printed tables must hold what the screen
// shows, figure for figure; the card's download button exports the PDF from
// the list; a dismissed dialog writes nothing and shows no error.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { invoke, launch, tempDir, waitForPage, waitForPaint } from './lib/app.mjs';
import { parseCsv } from './lib/csv.mjs';
import { cancelDialog, findWindow, screenPng, typePathInto, windowShown } from './lib/native.mjs';

/** Accepts GTK's "replace the existing file?" question, whose default button is "Remplacer". */
async function acceptReplace() {
  await sleep(1000);
  execFileSync('xdotool', ['key', '--clearmodifiers', 'Return']);
}
import { pdfPagePng, pdfPages, squeeze } from './lib/pdf.mjs';
import { chooseApril, enterBooks } from './lib/reportBooks.mjs';

const DIALOG = 'Exporter le rapport';
const IN_PROGRESS = 'Export en cours…';
const OVER_THE_BOOKS = "Ce fichier fait partie de la base de données ouverte : l'export ne peut pas le remplacer. "
  + 'Choisissez un autre fichier ; rien n\'a été écrit.';
const APRIL = 'Du 01/04/2026 au 30/04/2026';

/** The report sheet's body rows as shown: cell texts, spaces made plain. */
const screenRows = (driver) => driver.executeScript(() => [...document.querySelectorAll('.report-sheet tbody tr')]
  .map((tr) => [...tr.cells].map((td) => td.textContent.replace(/[\u202f\u00a0]/g, ' '))));

const message = (driver) => driver.executeScript(() => document.querySelector('.report-message')?.textContent ?? null);

/**
 * The printed table rows of `pages` whose first word is one of `codes`, as
 * { code: [label, ...figures] } (the columns split where pdftotext leaves a
 * gap of two spaces or more).
 */
function printedRows(pages, codes) {
  const rows = {};
  for (const line of pages.join('\n').split('\n')) {
    const cells = squeeze(line).split(' | ');
    if (codes.includes(cells[0]) && !(cells[0] in rows)) rows[cells[0]] = cells.slice(1);
  }
  return rows;
}

/** Checks the heads every printed page carries: company and its identity, title, period, "Page n / N". */
function assertHeads(pages, title, period) {
  pages.forEach((page, i) => {
    const lines = page.split('\n').map((l) => l.trim()).filter(Boolean);
    assert.match(lines[0], /^Quincaillerie Ndiaye\s{2,}Tamarel — SYSCOHADA révisé$/, `page ${i + 1}: ${lines[0]}`);
    assert.equal(lines[1], 'SARL — NINEA 0012345 2G3', `page ${i + 1}`);
    assert.equal(lines[2], 'Rue 10, Dakar', `page ${i + 1}`);
    assert.ok(lines.includes(title), `page ${i + 1} has no title "${title}"`);
    assert.ok(lines.includes(period), `page ${i + 1} has no period "${period}"`);
    assert.equal(lines.at(-1), `Page ${i + 1} / ${pages.length}`);
  });
}

/**
 * Checks that every screen row whose first cell is a code appears in the
 * printed table with the same figures, and its label (perhaps cut with "…"
 * on paper) at the start of the screen's.
 */
function assertSameTable(screen, pages) {
  const codes = screen.map((r) => r[0]).filter((c) => /^[A-Z]{2}$|^\d+$/.test(c));
  const printed = printedRows(pages, codes);
  for (const [code, label, ...figures] of screen.filter((r) => codes.includes(r[0]))) {
    assert.ok(printed[code], `line ${code} is not printed`);
    const [printedLabel, ...printedFigures] = printed[code];
    assert.ok(label.startsWith(printedLabel.replace(/…$/, '')), `${code}: "${printedLabel}" is not "${label}"`);
    assert.deepEqual(printedFigures, figures.filter(Boolean), `figures of ${code}`);
  }
  return printed;
}

describe('reports exported through the native save dialog', () => {
  let app;
  let driver;
  const files = tempDir('exports');

  before(async () => {
    app = await launch();
    driver = app.driver;
    await waitForPage(driver);
    await enterBooks(driver);
    const identite = { raison_sociale: 'Quincaillerie Ndiaye', forme_juridique: 'SARL', ninea: '0012345 2G3', adresse: 'Rue 10, Dakar' };
    assert.ok((await invoke(driver, 'set_identite_entreprise', { identite })).ok, 'the identity was not stored');
    await driver.findElement(By.xpath("//nav[@class='sidebar']//a[span='Rapports']")).click();
    await driver.wait(async () => (await driver.findElements(By.css('.report-card'))).length === 6, 10000);
    await chooseApril(driver);
  });
  after(async () => app?.quit());

  const card = (nom) => driver.findElement(By.xpath(`//div[contains(@class,'report-card')][.//h3[.='${nom}']]`));

  async function toList() {
    const back = await driver.findElements(By.css('.report-back'));
    if (back.length) await back[0].click();
    await driver.wait(async () => (await driver.findElements(By.css('.report-card'))).length === 6, 10000);
  }

  async function open(nom) {
    await toList();
    await (await card(nom)).findElement(By.css('.report-generate')).click();
    await driver.wait(async () => driver.executeScript(() => !!document.querySelector('.report-sheet tbody')), 10000,
      `${nom} was not drawn`);
    return screenRows(driver);
  }

  /** Presses `button`, answers the save dialog with `target`, waits for the page's confirmation. */
  async function exportThrough(button, target, { shot } = {}) {
    await button.click();
    const dialog = await findWindow(DIALOG);
    if (shot) {
      await sleep(800);
      await screenPng(shot);
    }
    await typePathInto(dialog, target);
    await driver.wait(async () => ![null, IN_PROGRESS].includes(await message(driver)), 15000, 'no confirmation shown');
    assert.equal(await message(driver), `Rapport enregistré : ${target}`);
    assert.equal(await windowShown(DIALOG), false);
  }

  test('the Balance générale as PDF: heads, every account and the totals as on screen', async () => {
    const screen = await open('Balance générale');
    const target = join(files, 'balance avril.pdf');
    await exportThrough(await driver.findElement(By.css('.report-export-pdf')), target, { shot: 'report-export-dialog' });
    await waitForPaint(driver);
    await app.screenshot('report-exported');

    assert.equal(readFileSync(target).subarray(0, 5).toString(), '%PDF-');
    const pages = pdfPages(target);
    assert.equal(pages.length, 1);
    assertHeads(pages, 'Balance générale', APRIL);
    const printed = assertSameTable(screen, pages);
    assert.deepEqual(Object.keys(printed), ['1013', '4011', '4111', '4431', '4452', '5211', '6011', '6222', '7011']);
    assert.deepEqual(printed['5211'].slice(1), ['10 000 000', '300 000', '9 700 000']);
    const totals = pages[0].split('\n').map(squeeze).find((l) => l.startsWith('Totaux'));
    assert.equal(totals, 'Totaux | 0 | 0 | 22 100 000 | 22 100 000 | 21 800 000 | 21 800 000');
    assert.ok(!pages[0].includes('PROVISOIRE'), 'a validated-only report is marked provisional');
    pdfPagePng(target, 'report-pdf-balance');
  });

  test('the Balance générale as CSV: UTF-8 with a byte-order mark, a header row, ";" and whole francs', async () => {
    const screen = await open('Balance générale');
    const target = join(files, 'balance.csv');
    await exportThrough(await driver.findElement(By.css('.report-export-csv')), target);

    const bytes = readFileSync(target);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(3));
    const rows = parseCsv(text);
    assert.deepEqual(rows[0], ['Compte', 'Intitulé', 'Ouverture débit', 'Ouverture crédit', 'Débit', 'Crédit',
      'Clôture débit', 'Clôture crédit']);
    // The screen's rows, amounts as whole francs without spaces; the totals' first cell spans two columns.
    const expected = screen.map((r) => (r[0] === 'Totaux' ? ['', ...r] : r))
      .map((r) => r.map((c, i) => (i < 2 ? c : c.replace(/ /g, ''))));
    assert.deepEqual(rows.slice(1), expected);
    assert.deepEqual(rows.at(-1), ['', 'Totaux', '0', '0', '22100000', '22100000', '21800000', '21800000']);
    assert.ok(rows.find((r) => r[0] === '5211')[1].length > 0, 'the account has no label');
  });

  test('the Compte de résultat and the Bilan as PDF: every line and figure as on screen, pages numbered', async () => {
    const cases = [
      { nom: 'Compte de résultat', title: 'Compte de résultat', period: `Exercice 2026 — ${APRIL.replace('01/04', '01/01')}`,
        figures: { TA: ['6 000 000'], RA: ['-4 000 000'], XI: ['1 700 000'] } },
      { nom: 'Bilan comptable', title: 'Bilan', period: 'Exercice 2026 — au 30/04/2026',
        figures: { BZ: ['17 500 000', '0', '17 500 000'], CJ: ['1 700 000'], DZ: ['17 500 000'] } },
    ];
    for (const c of cases) {
      const screen = await open(c.nom);
      const target = join(files, `${c.nom}.pdf`);
      await exportThrough(await driver.findElement(By.css('.report-export-pdf')), target);
      const pages = pdfPages(target);
      assertHeads(pages, c.title, c.period);
      const printed = assertSameTable(screen, pages);
      for (const [code, figures] of Object.entries(c.figures)) assert.deepEqual(printed[code].slice(1), figures, code);
      pages.forEach((_, i) => pdfPagePng(target, `report-pdf-${c.nom.replace(/ /g, '-')}-${i + 1}`, i + 1));
    }
  });

  test('the card\'s download button exports the PDF from the list', async () => {
    await toList();
    const target = join(files, 'depuis la carte.pdf');
    await exportThrough(await (await card('Compte de résultat')).findElement(By.css('.report-download')), target);
    assert.equal(await driver.executeScript(() => window.location.pathname), '/rapports');
    const pages = pdfPages(target);
    assertHeads(pages, 'Compte de résultat', 'Exercice 2026 — Du 01/01/2026 au 30/04/2026');
    assert.deepEqual(printedRows(pages, ['XI']).XI.slice(1), ['1 700 000']);
  });

  test('a dismissed save dialog writes nothing and shows no error', async () => {
    const before = readdirSync(files).sort();
    for (const [nom, selector] of [['Grand livre', '.report-export-pdf'], ['Balance générale', '.report-export-csv']]) {
      await open(nom);
      await driver.findElement(By.css(selector)).click();
      await cancelDialog(await findWindow(DIALOG));
      await driver.wait(async () => !(await windowShown(DIALOG)), 10000, 'the dialog stayed open');
      // The page's answer to the cancel comes through the bridge: give it time to arrive before looking.
      await sleep(1000);
      assert.equal(await message(driver), null);
      assert.deepEqual(await driver.executeScript(() => [...document.querySelectorAll('[role="alert"]')].map((e) => e.textContent)), []);
      assert.deepEqual(readdirSync(files).sort(), before);
    }
  });

  test('the open books and their companion files are refused as a target, and stay as they were', async () => {
    const books = join(app.workdir, 'tamarel.db');
    const before = readFileSync(books);
    await open('Balance générale');
    for (const target of [books, `${books}-journal`]) {
      const replacing = existsSync(target);
      await driver.findElement(By.css('.report-export-csv')).click();
      await typePathInto(await findWindow(DIALOG), target);
      if (replacing) await acceptReplace();
      await driver.wait(async () => ![null, IN_PROGRESS].includes(await message(driver)), 15000, 'no answer shown');
      assert.equal(await message(driver), OVER_THE_BOOKS, target);
    }
    assert.ok(readFileSync(books).equals(before), 'the books changed');
    assert.equal(existsSync(`${books}-journal`), false);
    assert.equal(execFileSync('sqlite3', [books, 'PRAGMA integrity_check'], { encoding: 'utf8' }).trim(), 'ok');
    assert.ok((await invoke(driver, 'get_articles')).ok, 'the program stopped answering');
  });

  test('an export to the path of a pipe writes the whole report there, waiting on no reader', async () => {
    // The report is written beside its target and renamed into place once
    // whole: a pipe left at the chosen path holds nothing up, and is replaced.
    const pipe = join(files, 'tube.csv');
    execFileSync('mkfifo', [pipe]);
    await open('Balance générale');
    await driver.findElement(By.css('.report-export-csv')).click();
    await typePathInto(await findWindow(DIALOG), pipe);
    await acceptReplace();
    await driver.wait(async () => !(await windowShown(DIALOG)), 10000, 'the dialog stayed open');
    await driver.wait(async () => (await message(driver)) !== IN_PROGRESS, 15000, 'no confirmation shown');
    assert.equal(await message(driver), `Rapport enregistré : ${pipe}`);
    assert.ok(statSync(pipe).isFile(), 'the pipe is still there');
    assert.deepEqual([...readFileSync(pipe).subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const answered = await invoke(driver, 'get_articles');
    assert.ok(answered.ok, `another command did not answer: ${JSON.stringify(answered)}`);
  });
});
