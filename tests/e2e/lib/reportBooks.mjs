// A small set of books for the report tests: four validated vouchers of
// April 2026 and one draft, entered through the ledger's commands, whose
// figures the tests know to the franc (balance totals 22 100 000 /
// 21 800 000, résultat net 1 700 000, Bilan 17 500 000).
import assert from 'node:assert/strict';

import { By } from 'selenium-webdriver';
import { invoke } from './app.mjs';

const line = (compte, debit, credit) => ({ compte, libelle: '', debit, credit });

export const VOUCHERS = [
  { date: '2026-04-02', journal: 'BQ', libelle: 'Apport du capital', lignes: [line('5211', 10000000, 0), line('1013', 0, 10000000)] },
  { date: '2026-04-05', journal: 'AC', libelle: 'Facture F-001', lignes: [line('6011', 4000000, 0), line('4452', 720000, 0), line('4011', 0, 4720000)] },
  { date: '2026-04-10', journal: 'VT', libelle: 'Facture V-001', lignes: [line('4111', 7080000, 0), line('7011', 0, 6000000), line('4431', 0, 1080000)] },
  { date: '2026-04-25', journal: 'BQ', libelle: 'Loyer d\'avril', lignes: [line('6222', 300000, 0), line('5211', 0, 300000)] },
];

export const DRAFT = { date: '2026-04-30', journal: 'OD', libelle: 'Salaires (brouillard)', lignes: [line('6611', 800000, 0), line('422', 0, 800000)] };

/** Enters VOUCHERS (validated) and DRAFT (left a draft) through the commands. */
export async function enterBooks(driver) {
  const ids = [];
  for (const piece of VOUCHERS) {
    const stored = await invoke(driver, 'add_piece', { piece: { reference: '', ...piece } });
    assert.ok(stored.ok, JSON.stringify(stored));
    ids.push(stored.ok.id);
  }
  assert.ok((await invoke(driver, 'valider_pieces', { ids })).ok);
  assert.ok((await invoke(driver, 'add_piece', { piece: { reference: '', ...DRAFT } })).ok);
}

/**
 * On the Rapports list: draws the reports for April 2026, the month of these
 * books, through the free period (the months offered follow today's date).
 */
export async function chooseApril(driver) {
  await driver.findElement(By.xpath("//div[contains(@class,'filters-grid')]//option[.='Période libre']")).click();
  for (const [id, day] of [['report-du', '2026-04-01'], ['report-au', '2026-04-30']]) {
    await driver.executeScript((id, day) => {
      const input = document.getElementById(id);
      input.value = day;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }, id, day);
  }
  await driver.findElement(By.xpath("//button[normalize-space(.)='Appliquer']")).click();
}
