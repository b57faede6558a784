import { Download, FileText } from 'lucide-preact';

/**
 * One report: icon, name, description and period, and its two buttons:
 * "Générer" (`onGenerate`) and the download icon (`onDownload`). A card set
 * aside by the type filter (`muted`) stays in place, dimmed.
 */
export function ReportCard({ nom, description, periode, muted = false, onGenerate, onDownload }) {
  return (
    <div class={muted ? 'card report-card report-card-muted' : 'card report-card'}>
      <div class="report-head">
        <div class="report-icon" style={{ background: '#3498db', color: 'white' }}>
          <FileText size={24} />
        </div>
        <div class="report-info">
          <h3>{nom}</h3>
          <p class="report-description" style={{ color: '#7f8c8d' }}>{description}</p>
          <p class="report-period" style={{ color: '#95a5a6' }}>{periode}</p>
        </div>
      </div>
      <div class="report-actions">
        <button class="btn btn-primary report-generate" onClick={onGenerate}>Générer</button>
        <button class="btn report-download" style={{ background: '#ecf0f1' }} onClick={onDownload}>
          <Download size={16} />
        </button>
      </div>
    </div>
  );
}
