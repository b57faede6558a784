import { ExportCsvButton } from './ExportCsvButton.jsx';
import { JournalCheck } from './JournalCheck.jsx';
import { JournalFilters } from './JournalFilters.jsx';
import { JournalTable } from './JournalTable.jsx';

/**
 * The "Journal" view: the CSV export, the journal check, the filters and the
 * journal's `pages`, or the filters' `queryError` instead of them. Takes
 * `filters`, `onFilter(filters)` and `onReverse(piece)`.
 */
export function JournalPanel({ filters, onFilter, queryError, pages, onReverse }) {
  return (
    <div class="card" role="tabpanel" id="panel-journal" aria-labelledby="tab-journal">
      <h3 class="card-title">Journal général</h3>
      <ExportCsvButton liste="ecritures" />
      <JournalCheck />
      <JournalFilters filters={filters} onApply={onFilter} />
      {queryError ? <p class="form-error" role="alert">{queryError}</p> : (
        <JournalTable pages={pages} onReverse={onReverse} />
      )}
    </div>
  );
}
