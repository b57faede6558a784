import { PlanComptable } from './PlanComptable.jsx';

/** The "Plan comptable" view; takes the chart's `comptes` and `onAdded(compte)`. */
export function PlanPanel({ comptes, onAdded }) {
  return (
    <div class="card" role="tabpanel" id="panel-plan" aria-labelledby="tab-plan">
      <h3 class="card-title">Plan comptable</h3>
      <PlanComptable comptes={comptes} onAdded={onAdded} />
    </div>
  );
}
