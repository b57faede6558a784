import { useState } from 'preact/hooks';
import { ListError } from './ListError.jsx';
import { invokeCommand } from '../bridge/ipc.js';
import { emptyAccountForm, validateAccount } from '../ledger/accountForm.js';
import { filterChart } from '../ledger/accountSearch.js';
import { useCheckedSubmit } from '../records/useCheckedSubmit.js';

/** How many accounts the view draws at once: the search narrows the rest. */
const SHOWN = 200;

/**
 * The "Plan comptable" view: the chart of accounts with a search by number
 * or label, and a form that adds a sub-account (`add_compte`). Takes
 * `comptes` (the list from useRecordList('get_comptes')) and
 * `onAdded(compte)`.
 */
export function PlanComptable({ comptes, onAdded }) {
  const [query, setQuery] = useState('');
  const [form, setForm] = useState(emptyAccountForm);
  const found = filterChart(comptes.rows, query);
  const bind = (key) => ({
    value: form[key],
    onInput: (event) => {
      const { value } = event.currentTarget;
      setForm((current) => ({ ...current, [key]: value }));
    },
  });
  const { submit, saving, error } = useCheckedSubmit({
    check: () => validateAccount(form),
    send: (checked) => invokeCommand('add_compte', { compte: checked.compte }),
    done: (stored, checked) => {
      setForm(emptyAccountForm());
      setQuery(checked.compte.numero);
      onAdded(stored ?? checked.compte);
    },
  });

  return (
    <div class="plan-comptable">
      <div class="form-group">
        <label for="account-search">Rechercher un compte</label>
        <input
          id="account-search"
          type="search"
          placeholder="Numéro ou intitulé (ex: 521, banque)"
          value={query}
          onInput={(event) => setQuery(event.currentTarget.value)}
        />
      </div>
      <form class="account-add" onSubmit={submit} noValidate>
        <h4>Ajouter un sous-compte</h4>
        <div class="account-add-fields">
          <div class="form-group form-group-flush">
            <label for="account-numero">Numéro</label>
            <input id="account-numero" type="text" inputMode="numeric" placeholder="Ex: 4011001" {...bind('numero')} />
          </div>
          <div class="form-group form-group-flush">
            <label for="account-intitule">Intitulé</label>
            <input id="account-intitule" type="text" placeholder="Ex: Fournisseur Diallo" {...bind('intitule')} />
          </div>
          <div class="filter-buttons">
            <button type="submit" class="btn btn-success" disabled={saving}>Ajouter</button>
          </div>
        </div>
        {error && <p class="form-error" role="alert">{error}</p>}
      </form>
      {comptes.status === 'error' ? <ListError what="le plan comptable" error={comptes.error} /> : (
        <>
          <p class="list-count">
            {found.length} compte{found.length > 1 ? 's' : ''}
            {found.length > SHOWN ? ` (les ${SHOWN} premiers affichés : précisez la recherche)` : ''}
          </p>
          <table class="table accounts-table">
            <thead>
              <tr>
                <th>Numéro</th>
                <th>Intitulé</th>
                <th>Classe</th>
              </tr>
            </thead>
            <tbody>
              {found.length === 0 && (
                <tr class="table-empty">
                  <td colSpan={3}>{comptes.status === 'loading' ? 'Chargement...' : 'Aucun compte ne correspond.'}</td>
                </tr>
              )}
              {found.slice(0, SHOWN).map((compte) => (
                <tr key={compte.numero} class={`account-depth-${Math.min(compte.numero.length, 4)}`}>
                  <td class="account-number">{compte.numero}</td>
                  <td>{compte.intitule}</td>
                  <td>{compte.classe}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </div>
  );
}
