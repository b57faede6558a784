import { useEffect, useState } from 'preact/hooks';
import { ArrowLeft, Download, Lock, Printer } from 'lucide-preact';
import { invokeCommand } from '../bridge/ipc.js';
import { ClosingDialog } from './ClosingDialog.jsx';
import { EXPORT_IN_PROGRESS, exportReport } from './exportReport.js';
import { mergeLedgerPage } from './mergeLedgerPage.js';
import { periodText, stockDay } from './periods.js';
import { formatDate } from '../format/format.js';
import { ReportBody } from './ReportBody.jsx';
import { exportRequest, readsJournal, reportRequest } from './requests.js';
import { useReport } from './useReport.js';

function sheetPeriod(report, range) {
  if (report.rapport === 'etat_stocks') return `Stock au ${formatDate(stockDay(range))}`;
  if (report.rapport === 'bilan') return `Exercice ${range.exercice}, au ${periodText(range).slice(-10)}`;
  if (report.rapport === 'compte_resultat') {
    return `Exercice ${range.exercice}, ${periodText({ du: `${range.exercice}-01-01`, au: range.au }).toLowerCase()}`;
  }
  return periodText(range);
}

/**
 * One report on screen: back to the list, the "brouillard inclus" switch,
 * print and export buttons, the closing of the exercice (Bilan), and the
 * report's tables. Takes the report, the period range, the switch and its
 * setter, and `onBack`.
 */
export function ReportView({ report, range, brouillard, setBrouillard, onBack }) {
  const [command, args] = reportRequest(report, range, brouillard);
  const loaded = useReport(command, args);
  const [data, setData] = useState(null);
  const [message, setMessage] = useState('');
  const [closing, setClosing] = useState(false);
  const [loadingMore, setLoadingMore] = useState(false);
  useEffect(() => setData(loaded.data), [loaded.data]);

  const doExport = (format) => {
    setMessage(EXPORT_IN_PROGRESS);
    exportReport(exportRequest(report, range, brouillard, format)).then(setMessage, (e) => setMessage(String(e)));
  };
  const more = () => {
    setLoadingMore(true);
    invokeCommand(command, { ...args, apres: data.suivant }).then(
      (page) => { setData(mergeLedgerPage(data, page)); setLoadingMore(false); },
      (e) => { setMessage(String(e)); setLoadingMore(false); },
    );
  };
  const closed = (result) => {
    setClosing(false);
    setMessage(`Exercice ${range.exercice} clôturé : à-nouveaux ${result?.piece ?? ''}`.trim());
    loaded.reload();
  };

  return (
    <div class="report-view">
      <div class="card report-toolbar">
        <button class="btn report-back" onClick={onBack}><ArrowLeft size={16} class="btn-icon" />Retour aux rapports</button>
        {readsJournal(report) && (
          <label class="report-switch">
            <input type="checkbox" checked={brouillard} onChange={(e) => setBrouillard(e.currentTarget.checked)} />
            Brouillard inclus
          </label>
        )}
        <div class="report-buttons">
          {report.rapport === 'bilan' && data && !data.cloture && (
            <button class="btn btn-danger report-close-year" onClick={() => setClosing(true)}>
              <Lock size={16} class="btn-icon" />Clôturer l'exercice {range.exercice}
            </button>
          )}
          <button class="btn report-print" onClick={() => window.print()}><Printer size={16} class="btn-icon" />Imprimer</button>
          <button class="btn btn-primary report-export-pdf" onClick={() => doExport('pdf')}><Download size={16} class="btn-icon" />PDF</button>
          <button class="btn btn-primary report-export-csv" onClick={() => doExport('csv')}><Download size={16} class="btn-icon" />CSV</button>
        </div>
      </div>
      {message && <p class="report-message" role="status">{message}</p>}
      <div class="card report-sheet">
        <div class="report-title">
          <h3>{report.nom}</h3>
          <p>{sheetPeriod(report, range)} — montants en FCFA</p>
          {brouillard && readsJournal(report) && (
            <p class="report-provisional">PROVISOIRE — brouillard inclus (écritures non validées)</p>
          )}
          {report.rapport === 'bilan' && data?.cloture && <p class="report-closed">Exercice {range.exercice} clôturé</p>}
        </div>
        {loaded.status === 'error' && <p class="list-error" role="alert">Impossible de produire le rapport : {loaded.error}</p>}
        {loaded.status === 'loading' && !data && <p class="report-loading">Calcul du rapport…</p>}
        {data && loaded.status !== 'error' && (
          <ReportBody report={report} data={data} onMore={more} loadingMore={loadingMore} />
        )}
      </div>
      {closing && <ClosingDialog exercice={range.exercice} onClose={() => setClosing(false)} onClosed={closed} />}
    </div>
  );
}
