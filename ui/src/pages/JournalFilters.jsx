import { useState } from 'preact/hooks';
import { JOURNALS } from '../ledger/journals.js';
import { emptyFilters } from '../ledger/journalQuery.js';

/**
 * The filters above the journal table: period, journal, account and a
 * search (text, number or amount). They
 * apply on "Filtrer" (or Enter); "Réinitialiser" shows the whole journal
 * again. Takes the applied `filters` and `onApply(filters)`.
 */
export function JournalFilters({ filters, onApply }) {
  const [draft, setDraft] = useState(filters);
  const bind = (key) => {
    const update = (event) => {
      const { value } = event.currentTarget;
      setDraft((current) => ({ ...current, [key]: value }));
    };
    return { id: `filter-${key}`, value: draft[key], onInput: update, onChange: update };
  };
  return (
    <form
      class="journal-filters"
      onSubmit={(event) => {
        event.preventDefault();
        onApply(draft);
      }}
    >
      <div class="form-group form-group-flush">
        <label for="filter-du">Du</label>
        <input type="date" {...bind('du')} />
      </div>
      <div class="form-group form-group-flush">
        <label for="filter-au">Au</label>
        <input type="date" {...bind('au')} />
      </div>
      <div class="form-group form-group-flush">
        <label for="filter-journal">Journal</label>
        <select {...bind('journal')}>
          <option value="">Tous les journaux</option>
          {JOURNALS.map((j) => <option key={j.code} value={j.code}>{j.code} — {j.nom}</option>)}
        </select>
      </div>
      <div class="form-group form-group-flush">
        <label for="filter-compte">Compte</label>
        <input type="text" inputMode="numeric" placeholder="Ex: 401, 5211..." {...bind('compte')} />
      </div>
      <div class="form-group form-group-flush journal-search">
        <label for="filter-recherche">Rechercher</label>
        <input type="search" placeholder="Libellé, n° de pièce, montant..." maxLength={100} {...bind('recherche')} />
      </div>
      <div class="filter-buttons">
        <button type="submit" class="btn btn-primary">Filtrer</button>
        <button
          type="button"
          class="btn"
          onClick={() => {
            setDraft(emptyFilters());
            onApply(emptyFilters());
          }}
        >
          Réinitialiser
        </button>
      </div>
    </form>
  );
}
