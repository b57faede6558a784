import { AchatsTable } from './AchatsTable.jsx';
import { BalanceTable } from './BalanceTable.jsx';
import { BilanTables } from './BilanTables.jsx';
import { GrandLivreTables } from './GrandLivreTables.jsx';
import { ResultatTable } from './ResultatTable.jsx';
import { StocksTable } from './StocksTable.jsx';

const TABLES = {
  bilan: BilanTables,
  compte_resultat: ResultatTable,
  balance: BalanceTable,
  grand_livre: GrandLivreTables,
  etat_stocks: StocksTable,
  journal_achats: AchatsTable,
};

/** The tables of a report drawn from the core's answer. */
export function ReportBody({ report, data, ...more }) {
  const Table = TABLES[report.rapport];
  return <Table data={data} {...more} />;
}
