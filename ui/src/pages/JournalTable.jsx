import { AmountCell } from './AmountCell.jsx';
import { ListError } from './ListError.jsx';
import { Pager } from './Pager.jsx';
import { PieceCell } from './PieceCell.jsx';
import { formatAmount, formatDate } from '../format/format.js';
import { journalRows } from '../ledger/journalQuery.js';
import { journalTotals } from '../records/journalTotals.js';

/**
 * The general journal, one page of vouchers at a time: one row per line
 * under the six columns, draft lines marked "Brouillard", the totals of the
 * lines shown, and the pager. Takes `pages` (from usePiecePages) and
 * `onReverse(piece)`.
 */
export function JournalTable({ pages, onReverse }) {
  if (pages.status === 'error') return <ListError what="les écritures" error={pages.error} />;
  const rows = journalRows(pages.pieces);
  const totals = journalTotals(rows.map((row) => row.ligne));
  const empty = pages.status === 'loading' ? 'Chargement...' : 'Aucune écriture enregistrée pour le moment.';
  return (
    <>
      <table class="table journal-table">
        <thead>
          <tr>
            <th>Date</th>
            <th>Pièce</th>
            <th>Compte</th>
            <th>Libellé</th>
            <th>Débit</th>
            <th>Crédit</th>
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 ? (
            <tr class="table-empty">
              <td colSpan={6}>{empty}</td>
            </tr>
          ) : rows.map(({ key, piece, ligne, first }) => (
            <tr key={key} class={piece.etat === 'brouillard' ? 'draft-line' : first ? 'piece-first' : undefined}>
              <td>{formatDate(piece.date)}</td>
              <PieceCell piece={piece} first={first} onReverse={onReverse} />
              <td title={ligne.intitule ?? undefined}>{ligne.compte}</td>
              <td>{ligne.libelle || piece.libelle}</td>
              <AmountCell amount={ligne.debit} />
              <AmountCell amount={ligne.credit} />
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr class="journal-total" style={{ background: '#f8f9fa' }}>
            <td colSpan={4}>Total</td>
            <td>{formatAmount(totals.debit)}</td>
            <td>{formatAmount(totals.credit)}</td>
          </tr>
        </tfoot>
      </table>
      <Pager pages={pages} />
    </>
  );
}
