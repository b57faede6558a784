import { useState } from 'preact/hooks';
import { FilePlus } from 'lucide-preact';
import { BrouillardPanel } from './BrouillardPanel.jsx';
import { ChartOfAccounts } from './ChartOfAccounts.jsx';
import { EcritureDialog } from './EcritureDialog.jsx';
import { JournalPanel } from './JournalPanel.jsx';
import { Notice } from './Notice.jsx';
import { PageHeader } from './PageHeader.jsx';
import { PieceEditor } from './PieceEditor.jsx';
import { PlanPanel } from './PlanPanel.jsx';
import { ReverseDialog } from './ReverseDialog.jsx';
import { TabBar } from './TabBar.jsx';
import { draftTabLabel } from '../ledger/draftTexts.js';
import { accountAddedNotice, reversedNotice, savedNotice } from '../ledger/ledgerNotices.js';
import { useComptabilite } from '../ledger/useComptabilite.js';
import { useSection } from '../frame/sectionRequest.js';

/**
 * The page of "/comptabilite": the chart's classes, then three views: the
 * general journal read a page at a time (filters, draft lines marked,
 * reversal of a validated voucher), the "Brouillard" of draft vouchers
 * (edit, delete, validate) and the "Plan comptable" (search, sub-accounts).
 * "Nouvelle pièce" opens the voucher editor; "Nouvelle écriture" keeps the
 * one-line dialog, whose line joins the draft voucher of its "Pièce".
 */
export function Comptabilite() {
  const [tab, setTab] = useSection('/comptabilite', 'journal');
  const [editing, setEditing] = useState(null); // null, { piece: null } for a new voucher, or { piece }
  const [reversing, setReversing] = useState(null);
  const [lineDialog, setLineDialog] = useState(false);
  const books = useComptabilite();
  const { drafts, comptes, notice, setNotice, changed } = books;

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
          { id: 'brouillard', label: draftTabLabel(drafts) },
          { id: 'plan', label: 'Plan comptable' },
        ]}
      />
      {notice && <Notice text={notice} onClose={() => setNotice(null)} />}
      {tab === 'journal' && (
        <JournalPanel
          filters={books.filters}
          onFilter={books.setFilters}
          queryError={books.queryError}
          pages={books.pages}
          onReverse={setReversing}
        />
      )}
      {tab === 'brouillard' && (
        <BrouillardPanel drafts={drafts} onEdit={(piece) => setEditing({ piece })} onChanged={changed} />
      )}
      {tab === 'plan' && (
        <PlanPanel
          comptes={comptes}
          onAdded={(compte) => {
            setNotice(accountAddedNotice(compte));
            comptes.reload();
          }}
        />
      )}
      {editing && (
        <PieceEditor
          piece={editing.piece}
          comptes={comptes.rows}
          onClose={() => setEditing(null)}
          onSaved={(stored) => {
            setEditing(null);
            changed(savedNotice(stored));
          }}
        />
      )}
      {reversing && (
        <ReverseDialog
          piece={reversing}
          onClose={() => setReversing(null)}
          onDone={(reversal) => {
            setReversing(null);
            changed(reversedNotice(reversing, reversal));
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
