import { useMemo, useState } from 'preact/hooks';
import { PageHeader } from './PageHeader.jsx';
import { ReportCard } from './ReportCard.jsx';
import { navigate, useLocationPath } from '../router/location.js';
import { KINDS, REPORTS, REPORTS_PATH, matchesKind, reportAt, reportPath } from '../reports/catalog.js';
import { EXPORT_IN_PROGRESS, exportReport } from '../reports/exportReport.js';
import { FREE_PERIOD, cardPeriod, freeRange, periodChoices, periodRange } from '../reports/periods.js';
import { exportRequest } from '../reports/requests.js';
import { ReportView } from '../reports/ReportView.jsx';

const OHADA_STATEMENTS = [
  'Le bilan (actif et passif)',
  'Le compte de résultat',
  'Le tableau des flux de trésorerie (TAFIRE)',
  "L'état annexé",
];

/** The range of a filter choice: { error } for a free period not complete. */
function rangeOf(choice) {
  return choice.period === FREE_PERIOD ? freeRange(choice.du, choice.au) : periodRange(choice.period);
}

/**
 * The page of "/rapports": filters, one card per report and the OHADA note;
 * at "/rapports/<rapport>" the report itself. The period is any of the last
 * twelve months, of the last three exercices, or two days the user types;
 * the page opens on the current month. "Appliquer" sets the period the
 * reports are drawn for and sets aside (without removing) the cards of other
 * kinds; "Générer" opens a report, the download button exports its PDF.
 */
export function Rapports() {
  const path = useLocationPath();
  const periods = useMemo(() => periodChoices(), []);
  const [choice, setChoice] = useState({ period: periods[0], kind: KINDS[0], du: '', au: '' });
  const [applied, setApplied] = useState(null);
  const [brouillard, setBrouillard] = useState(false);
  const [message, setMessage] = useState('');
  const pending = rangeOf(choice);
  const range = applied ? rangeOf(applied) : (pending.error ? periodRange(periods[0]) : pending);
  const shown = reportAt(path);

  if (shown) {
    const back = () => (window.history.length > 1 && window.history.state?.fromList
      ? window.history.back() : navigate(REPORTS_PATH));
    return <ReportView report={shown} range={range} brouillard={brouillard} setBrouillard={setBrouillard} onBack={back} />;
  }
  const open = (report) => {
    navigate(reportPath(report));
    window.history.replaceState({ fromList: true }, '', reportPath(report));
  };
  const download = (report) => {
    setMessage(EXPORT_IN_PROGRESS);
    exportReport(exportRequest(report, range, brouillard, 'pdf')).then(setMessage, (e) => setMessage(String(e)));
  };
  return (
    <div>
      <PageHeader title="Rapports et états financiers" subtitle="Documents conformes au référentiel OHADA" />
      <div class="card">
        <h3 class="card-title">Filtres</h3>
        <div class="filters-grid">
          <div class="form-group form-group-flush">
            <label>Période</label>
            <select value={choice.period} onChange={(e) => setChoice({ ...choice, period: e.currentTarget.value })}>
              {periods.map((p) => <option value={p} key={p}>{p}</option>)}
            </select>
          </div>
          {choice.period === FREE_PERIOD && (
            <>
              <div class="form-group form-group-flush">
                <label for="report-du">Du</label>
                <input id="report-du" type="date" value={choice.du}
                  onInput={(e) => setChoice({ ...choice, du: e.currentTarget.value })} />
              </div>
              <div class="form-group form-group-flush">
                <label for="report-au">Au</label>
                <input id="report-au" type="date" value={choice.au}
                  onInput={(e) => setChoice({ ...choice, au: e.currentTarget.value })} />
              </div>
            </>
          )}
          <div class="form-group form-group-flush">
            <label>Type de rapport</label>
            <select value={choice.kind} onChange={(e) => setChoice({ ...choice, kind: e.currentTarget.value })}>
              {KINDS.map((k) => <option value={k} key={k}>{k}</option>)}
            </select>
          </div>
          <div class="filter-action">
            <button class="btn btn-primary btn-block" disabled={Boolean(pending.error)} onClick={() => setApplied(choice)}>
              Appliquer
            </button>
          </div>
        </div>
        {choice.period === FREE_PERIOD && pending.error && <p class="form-error report-period-error">{pending.error}</p>}
      </div>
      {message && <p class="report-message" role="status">{message}</p>}
      <div class="reports-grid">
        {REPORTS.map((report) => (
          <ReportCard
            key={report.nom}
            nom={report.nom}
            description={report.description}
            periode={cardPeriod(report, range)}
            muted={applied ? !matchesKind(report, applied.kind) : false}
            onGenerate={() => open(report)}
            onDownload={() => download(report)}
          />
        ))}
      </div>
      <div class="card ohada-note">
        <h3 class="card-title">États financiers OHADA</h3>
        <p style={{ color: '#7f8c8d' }}>
          Les états financiers sont conformes au Système Comptable OHADA (Organisation pour l'Harmonisation en Afrique du Droit des Affaires) et comprennent :
        </p>
        <ul style={{ color: '#2c3e50' }}>
          {OHADA_STATEMENTS.map((item) => <li key={item}>{item}</li>)}
        </ul>
      </div>
    </div>
  );
}
