// A stand-in for the core's record commands, for page tests: three
// in-memory tables with the core's ids, uniqueness rules, texts and JSON
// field names, and the ledger (fakeLedger.js), where a line saved with
// add_ecriture joins the draft voucher of its "piece". Event-service
// requests are accepted and do nothing.
import { createFakeLedger } from './fakeLedger.js';
import { CHART } from './samples.js';

import { createFakeTrade } from './fakeTrade.js';
import { createFakeParties } from './fakeParties.js';
import { createFakeOverview } from './fakeOverview.js';

const UNIQUE = { articles: 'code', achats: 'reference' };
const TABLES = {
  get_articles: 'articles',
  get_achats: 'achats',
  get_ecritures: 'ecritures',
};
const ADDS = {
  add_article: { table: 'articles', key: 'article', ok: 'Article ajouté avec succès' },
  add_achat: { table: 'achats', key: 'achat', ok: 'Achat enregistré avec succès' },
  add_ecriture: { table: 'ecritures', key: 'ecriture', ok: 'Écriture enregistrée avec succès' },
};

/**
 * Takes initial rows ({ articles, achats, ecritures, comptes, tiers, identite }); returns
 * { invoke, tables, ledger, failList(command, text) }: `invoke` behaves like
 * invokeCommand (resolves with the core's value, rejects with its text).
 */
export function createFakeCore(initial = {}) {
  const tables = { articles: [], achats: [], ecritures: [] };
  const failures = {};
  const trade = createFakeTrade(tables);
  const parties = createFakeParties(initial.tiers, 'identite' in initial ? initial.identite : undefined);
  for (const name of Object.keys(tables)) {
    (initial[name] ?? []).forEach((row, index) => tables[name].push({ id: index + 1, ...row }));
  }
  const ledger = createFakeLedger({ comptes: initial.comptes ?? CHART, ecritures: tables.ecritures });
  const overview = createFakeOverview(tables);
  const add = ({ table, key, ok }, args) => {
    const record = args[key];
    if (!record) return Promise.reject(`invalid args \`${key}\`: command missing required key ${key}`);
    const unique = UNIQUE[table];
    if (unique && tables[table].some((row) => row[unique] === record[unique])) {
      return Promise.reject(`UNIQUE constraint failed: ${table}.${unique}`);
    }
    tables[table].push({ ...record, id: tables[table].length + 1 });
    if (table === 'ecritures') ledger.addLegacyLine(record);
    return Promise.resolve(ok);
  };
  const invoke = async (cmd, args = {}) => {
    await Promise.resolve();
    if (failures[cmd]) throw failures[cmd];
    if (TABLES[cmd]) return tables[TABLES[cmd]].map((row) => ({ ...row }));
    if (ADDS[cmd]) return add(ADDS[cmd], args);
    if (ledger.handles(cmd)) return ledger.invoke(cmd, args);
    if (overview.handles(cmd)) return overview.invoke(cmd);
    if (trade.handlers[cmd]) return JSON.parse(JSON.stringify(trade.handlers[cmd](args)));
    if (parties.handlers[cmd]) return JSON.parse(JSON.stringify(parties.handlers[cmd](args)));
    if (cmd === 'core') return args.message?.cmd === 'listen' ? 1 : null;
    throw `command ${cmd} not found`;
  };
  return { invoke, tables, ledger, trade: trade.state, parties: parties.state, failList: (cmd, text) => { failures[cmd] = text; } };
}
