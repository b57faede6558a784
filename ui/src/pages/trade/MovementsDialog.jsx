import { Modal } from '../../dialog/Modal.jsx';
import { formatAmount, formatDate } from '../../format/format.js';
import { ALL_DATES } from '../../trade/documentStates.js';
import { useCommandData } from '../../trade/useCommandData.js';

const DIRECTIONS = { entree: 'Entrée', sortie: 'Sortie' };

/** An article's movements, oldest first: date, direction, quantity, unit cost, CMUP after, motive, document. */
export function MovementsDialog({ article, onClose }) {
  const movements = useCommandData('get_mouvements', { article: article.article, ...ALL_DATES });
  return (
    <Modal title={`Mouvements de ${article.code} ${article.nom}`} onClose={onClose} wide>
      {movements.status === 'error' && <p class="form-error" role="alert">{movements.error}</p>}
      <table class="lines-table movements-table">
        <thead>
          <tr>
            <th>Date</th>
            <th>Sens</th>
            <th>Quantité</th>
            <th>Coût unitaire</th>
            <th>CMUP après</th>
            <th>Motif</th>
            <th>Document</th>
          </tr>
        </thead>
        <tbody>
          {movements.data.map((m) => (
            <tr key={m.id}>
              <td>{formatDate(m.date)}</td>
              <td>{DIRECTIONS[m.sens] ?? m.sens}</td>
              <td>{String(m.quantite)}</td>
              <td>{formatAmount(m.cout_unitaire)}</td>
              <td>{formatAmount(m.cmup_apres)}</td>
              <td>{m.motif}</td>
              <td>{m.document}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p>Quantité : {String(article.quantite)} — CMUP : {formatAmount(article.cmup)} — Valeur : {formatAmount(article.valeur)}</p>
    </Modal>
  );
}
