// Fills a Tamarel database with a large journal, for measuring the
// Comptabilité page and the reports on it. The file must already exist and
// be migrated (the application creates it on its first start); the vouchers
// are written as drafts (a voucher header in `pieces`, its lines in
// `ecritures`), since the database lets a voucher be born a draft only, and
// then, when asked, marked validated in one statement as validation leaves
// them (numbered, stamped, ranked; the chain's hashes are not computed, so
// the chain check would refuse this file: it is for measuring only).
import { execFileSync } from 'node:child_process';

/**
 * Adds `lines` journal lines (two per voucher, 601 against 4011, dates
 * spread over 2026) to the database at `dbPath` with the sqlite3 command-line
 * tool, in one transaction; with `validated` the vouchers are then final.
 * Throws if sqlite3 fails. Answers the number of lines in the journal.
 */
export function fillJournal(dbPath, lines, { validated = false } = {}) {
  const vouchers = Math.floor(lines / 2);
  const validate = validated
    ? "UPDATE pieces SET numero = cle, valide_le = '2026-12-31T00:00:00Z', rang = id, hash = 'x', etat = 'validee' WHERE cle GLOB 'GEN-*';"
    : '';
  const sql = `
PRAGMA journal_mode = WAL;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${vouchers})
INSERT INTO pieces (cle, date, journal, libelle, reference)
SELECT 'GEN-' || i, date('2026-01-01', '+' || (i % 365) || ' days'), 'OD', 'Pièce générée ' || i, 'GEN-' || i FROM n;
INSERT INTO ecritures (date, compte, libelle, debit, credit, piece)
SELECT date, '601', libelle, 1000 + id % 997, 0, cle FROM pieces WHERE cle GLOB 'GEN-*';
INSERT INTO ecritures (date, compte, libelle, debit, credit, piece)
SELECT date, '4011', libelle, 0, 1000 + id % 997, cle FROM pieces WHERE cle GLOB 'GEN-*';
${validate}
COMMIT;
ANALYZE;
SELECT count(*) FROM ecritures;
`;
  return Number(execFileSync('sqlite3', [dbPath], { input: sql, encoding: 'utf8', maxBuffer: 1 << 20 }).trim().split('\n').pop());
}
