import { Download } from 'lucide-preact';
import { FileMessage } from '../files/FileMessage.jsx';
import { useFileCommand } from '../files/useFileCommand.js';

/**
 * The bar above a list with its "Exporter CSV" button: the core writes the
 * list `liste` ("articles", "achats" or "ecritures") from the database to the
 * file the user picks in the native save dialog.
 */
export function ExportCsvButton({ liste }) {
  const exporter = useFileCommand('exporter_liste', 'Liste exportée', 'Export en cours…');
  return (
    <div class="table-toolbar">
      <FileMessage message={exporter.message} />
      <button class="btn btn-export" onClick={() => exporter.run({ liste })} disabled={exporter.busy}>
        <Download size={16} class="btn-icon" />
        Exporter CSV
      </button>
    </div>
  );
}
