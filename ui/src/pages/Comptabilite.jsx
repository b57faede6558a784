import { useState } from 'preact/hooks';
import { FilePlus } from 'lucide-preact';
import { BrouillardList } from './BrouillardList.jsx';
import { ChartOfAccounts } from './ChartOfAccounts.jsx';
import { EcritureDialog } from './EcritureDialog.jsx';
import { ExportCsvButton } from './ExportCsvButton.jsx';
import { JournalCheck } from './JournalCheck.jsx';
import { JournalFilters } from './JournalFilters.jsx';
import { JournalTable } from './JournalTable.jsx';
import { PageHeader } from './PageHeader.jsx';
import { PieceEditor } from './PieceEditor.jsx';
import { PlanComptable } from './PlanComptable.jsx';
import { ReverseDialog } from './ReverseDialog.jsx';
import { TabBar } from './TabBar.jsx';
import { emptyFilters, filtersToQuery } from '../ledger/journalQuery.js';
import { useDraftList } from '../ledger/useDraftList.js';
import { usePiecePages } from '../ledger/usePiecePages.js';
import { useRecordList } from '../records/useRecordList.js';

/**
 * The page of "/comptabilite": the chart's classes, then three views: the
 * general journal read a page at a time (filters, draft lines marked,
 * reversal of a validated voucher), the "Brouillard" of draft vouchers
 * (edit, delete, validate) and the "Plan comptable" (search, sub-accounts).
 * "Nouvelle pièce" opens the voucher editor; "Nouvelle écriture" keeps the
 * one-line dialog, whose line joins the draft voucher of its "Pièce".
 */
export function Comptabilite() {
  const [tab, setTab] = useState('journal');
  const [filters, setFilters] = useState(emptyFilters);
  const [editing, setEditing] = useState(null); // null, { piece: null } for a new voucher, or { piece }
  const [reversing, setReversing] = useState(null);
  const [lineDialog, setLineDialog] = useState(false);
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
  const draftCount = drafts.pieces.length + (drafts.hasMore ? '+' : '');

  return (
    <div>
      <PageHeader
        title="Comptabilité OHADA"
        subtitle="Journal des écritures comptables"
        action="Nouvelle écriture"
        onAction={() => setLineDialog(true)}
      >
        <button class="btn btn-success" onClick={() => setEditing({ piece: null })}>
          <FilePlus size={16} class="btn-icon" />
          Nouvelle pièce
        </button>
      </PageHeader>
      <ChartOfAccounts />
      <TabBar
        label="Vues de la comptabilité"
        current={tab}
        onSelect={(id) => {
          setTab(id);
          setNotice(null);
        }}
        tabs={[
          { id: 'journal', label: 'Journal' },
          { id: 'brouillard', label: drafts.status === 'ready' ? `Brouillard (${draftCount})` : 'Brouillard' },
          { id: 'plan', label: 'Plan comptable' },
        ]}
      />
      {notice && (
        <p class="notice" role="status">
          {notice}
          <button type="button" class="link-button" aria-label="Fermer le message" onClick={() => setNotice(null)}>×</button>
        </p>
      )}
      {tab === 'journal' && (
        <div class="card" role="tabpanel" id="panel-journal" aria-labelledby="tab-journal">
          <h3 class="card-title">Journal général</h3>
          <ExportCsvButton liste="ecritures" />
          <JournalCheck />
          <JournalFilters filters={filters} onApply={setFilters} />
          {query.error ? <p class="form-error" role="alert">{query.error}</p> : (
            <JournalTable pages={pages} onReverse={setReversing} />
          )}
        </div>
      )}
      {tab === 'brouillard' && (
        <div class="card" role="tabpanel" id="panel-brouillard" aria-labelledby="tab-brouillard">
          <h3 class="card-title">Brouillard</h3>
          <BrouillardList drafts={drafts} onEdit={(piece) => setEditing({ piece })} onChanged={changed} />
        </div>
      )}
      {tab === 'plan' && (
        <div class="card" role="tabpanel" id="panel-plan" aria-labelledby="tab-plan">
          <h3 class="card-title">Plan comptable</h3>
          <PlanComptable
            comptes={comptes}
            onAdded={(compte) => {
              setNotice(`Compte ${compte.numero} ajouté au plan.`);
              comptes.reload();
            }}
          />
        </div>
      )}
      {editing && (
        <PieceEditor
          piece={editing.piece}
          comptes={comptes.rows}
          onClose={() => setEditing(null)}
          onSaved={(stored) => {
            setEditing(null);
            changed(`Pièce ${stored?.reference || ''} enregistrée au brouillard.`.replace('  ', ' '));
          }}
        />
      )}
      {reversing && (
        <ReverseDialog
          piece={reversing}
          onClose={() => setReversing(null)}
          onDone={(reversal) => {
            setReversing(null);
            changed(`Pièce ${reversing.numero} contre-passée par ${reversal?.numero}.`);
          }}
        />
      )}
      {lineDialog && (
        <EcritureDialog
          onClose={() => setLineDialog(false)}
          onSaved={() => {
            setLineDialog(false);
            changed(null);
          }}
        />
      )}
    </div>
  );
}
