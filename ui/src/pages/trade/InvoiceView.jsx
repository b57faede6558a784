import { DocumentLinesTable } from './DocumentLinesTable.jsx';
import { Dialog } from '../../dialog/Dialog.jsx';
import { TotalsBox } from './TotalsBox.jsx';
import { formatAmount, formatDate } from '../../format/format.js';
import { clientDetails, letterheadLines } from '../../parties/identityForm.js';
import { useParties } from '../../parties/useParties.js';
import { useCommandData } from '../../trade/useCommandData.js';

/**
 * The printable invoice of a validated sale: the company's identity, number,
 * date, the client with his address and identifiers, lines, totals and the
 * amount still due. "Imprimer" prints it alone (the style
 * sheet hides the rest of the window on paper). The sales list's "PDF"
 * writes the same invoice as a file (exporter_facture).
 */
export function InvoiceView({ sale, onClose }) {
  const company = useCommandData('get_identite_entreprise', {}, null).data;
  const client = useParties('client').data.find((c) => c.raison_sociale === sale.client);
  const details = clientDetails(client);
  return (
    <Dialog className="modal modal-wide" label={`Facture ${sale.numero}`} onClose={onClose}>
        <div class="invoice-print">
          {company && (
            <div class="invoice-company">
              {company.logo && <img class="invoice-logo" src={company.logo} alt="" />}
              <div>
                <strong>{company.raison_sociale}</strong>
                {letterheadLines(company).map((line) => <div class="muted" key={line}>{line}</div>)}
              </div>
            </div>
          )}
          <h3>Facture {sale.numero}</h3>
          <p><strong>Date :</strong> {formatDate(sale.date)}</p>
          <p><strong>Client :</strong> {sale.client}</p>
          {details && <p class="invoice-client-details">{details}</p>}
          <DocumentLinesTable lines={sale.lignes} />
          <TotalsBox totals={{ ht: sale.total_ht, tva: sale.total_tva, ttc: sale.total_ttc }} rate={sale.taux_tva} />
          <p>Arrêtée la présente facture à la somme de {formatAmount(sale.total_ttc)} toutes taxes comprises.</p>
          {sale.reste > 0 && <p><strong>Reste dû :</strong> {formatAmount(sale.reste)}</p>}
          {sale.piece && <p class="muted">Pièce comptable : {sale.piece}</p>}
        </div>
        <div class="modal-actions no-print">
          <button type="button" class="btn" onClick={onClose}>Fermer</button>
          <button type="button" class="btn btn-primary" onClick={() => window.print()}>Imprimer</button>
        </div>
    </Dialog>
  );
}
