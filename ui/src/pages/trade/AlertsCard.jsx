import { TriangleAlert } from 'lucide-preact';
import { isLowStock } from '../../records/stockFigures.js';

/** The articles whose quantity is under their threshold, each with both figures. */
export function AlertsCard({ articles }) {
  const low = articles.filter(isLowStock);
  if (low.length === 0) return null;
  return (
    <div class="card stock-alerts">
      <h3><TriangleAlert size={16} /> Articles sous le seuil</h3>
      <ul>
        {low.map((a) => (
          <li key={a.id}>{a.code} {a.nom} : {String(a.quantite)} en stock pour un seuil de {String(a.seuil_min)}</li>
        ))}
      </ul>
    </div>
  );
}
