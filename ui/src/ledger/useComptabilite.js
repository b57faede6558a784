import { useState } from 'preact/hooks';
import { emptyFilters, filtersToQuery } from './journalQuery.js';
import { useDraftList } from './useDraftList.js';
import { usePiecePages } from './usePiecePages.js';
import { useRecordList } from '../records/useRecordList.js';

/**
 * Hook: what the accounting page reads from the core: the journal a page at
 * a time under the user's `filters` (`queryError` when they cannot make a
 * query), the drafts and the chart's accounts, with the page's `notice`.
 * `changed(message)` shows the message and reads the journal and the drafts
 * again after a change.
 */
export function useComptabilite() {
  const [filters, setFilters] = useState(emptyFilters);
  const [notice, setNotice] = useState(null);
  // The journal asks first: the core answers in turn, and its page is what the user waits for.
  const query = filtersToQuery(filters);
  const pages = usePiecePages(query.query ?? null);
  const drafts = useDraftList();
  const comptes = useRecordList('get_comptes');

  const changed = (message) => {
    setNotice(message);
    pages.reload();
    drafts.reload();
  };
  return { filters, setFilters, queryError: query.error, pages, drafts, comptes, notice, setNotice, changed };
}
