import { BrouillardList } from './BrouillardList.jsx';

/** The "Brouillard" view around its list; takes what BrouillardList takes. */
export function BrouillardPanel({ drafts, onEdit, onChanged }) {
  return (
    <div class="card" role="tabpanel" id="panel-brouillard" aria-labelledby="tab-brouillard">
      <h3 class="card-title">Brouillard</h3>
      <BrouillardList drafts={drafts} onEdit={onEdit} onChanged={onChanged} />
    </div>
  );
}
