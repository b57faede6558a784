import { useState } from 'preact/hooks';
import { PartyDialog } from './PartyDialog.jsx';
import { PARTY_KINDS, SEARCH_THRESHOLD, partyOptions } from './partyForm.js';
import { useParties } from './useParties.js';

/**
 * The choice of a supplier or a client among the user's own (`genre`),
 * inside a form group labelled `label`: a drop-down list of their names
 * (the prompt means none), a search box once they are many, and the
 * creation entry ("Nouveau fournisseur…") that opens the party dialog and
 * comes back with the new party chosen; "Modifier la fiche…" opens the
 * chosen party's record (a new name comes back chosen). `value` is the
 * chosen name (the prompt for none); `onChange(name)` is called with the
 * new one.
 */
export function PartySelect({ genre, label, value, onChange }) {
  const kind = PARTY_KINDS[genre];
  const parties = useParties(genre);
  const [query, setQuery] = useState('');
  const [creating, setCreating] = useState(false);
  const [editing, setEditing] = useState(null);
  const chosen = parties.data.find((p) => p.raison_sociale === value) ?? null;
  const options = partyOptions(genre, parties.data, query, value);
  const choose = (event) => {
    const name = event.currentTarget.value;
    if (name === kind.create) {
      event.currentTarget.value = value;
      setCreating(true);
      return;
    }
    onChange(name);
  };
  const created = async (party) => {
    setCreating(false);
    setEditing(null);
    setQuery('');
    await parties.reload();
    onChange(party.raison_sociale);
  };
  return (
    <>
      <div class="form-group">
        <label>{label}</label>
        <select value={value} onInput={choose} onChange={choose}>
          {options.map((name) => <option value={name} key={name}>{name}</option>)}
        </select>
      </div>
      {parties.data.length > SEARCH_THRESHOLD && (
        <input type="search" class="party-search" placeholder={kind.search} aria-label={kind.search}
          value={query} onInput={(e) => setQuery(e.currentTarget.value)} />
      )}
      {chosen && (
        <button type="button" class="btn btn-link party-edit" onClick={() => setEditing(chosen)}>
          Modifier la fiche…
        </button>
      )}
      {creating && <PartyDialog genre={genre} onClose={() => setCreating(false)} onSaved={created} />}
      {editing && <PartyDialog genre={genre} party={editing} onClose={() => setEditing(null)} onSaved={created} />}
    </>
  );
}
