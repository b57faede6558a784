import { useState } from 'preact/hooks';
import { createPortal } from 'preact/compat';
import { EntryDialog } from '../pages/EntryDialog.jsx';
import { useAction } from '../trade/useCommandData.js';
import { PARTY_FIELDS, PARTY_KINDS, emptyPartyForm, readPartyForm } from './partyForm.js';

/**
 * The supplier or client dialog ("Nouveau fournisseur", "Modifier le
 * client"…): identity, address, payment terms and, optionally, the account
 * (left empty, the core takes the account already named for the party in
 * the chart or the next free one). Takes `genre`, the `party` to change (or
 * none to create one), `onClose` and `onSaved(party)`, called with the
 * record the core stored. Drawn over the whole window, outside any form it
 * was opened from, so its submission never submits that form. Refusals are
 * shown in the dialog, fields kept.
 */
export function PartyDialog({ genre, party = null, onClose, onSaved }) {
  const kind = PARTY_KINDS[genre];
  const [form, setForm] = useState(() => emptyPartyForm(party));
  const [checkError, setCheckError] = useState(null);
  const action = useAction();
  const submit = async (event) => {
    event.preventDefault();
    event.stopPropagation();
    const read = readPartyForm(genre, form);
    setCheckError(read.error ?? null);
    if (read.error) return;
    const saved = party
      ? await action.run('update_tiers', { id: party.id, tiers: read.tiers })
      : await action.run('add_tiers', { tiers: read.tiers });
    if (saved !== null) onSaved(saved);
  };
  const placeholder = (key, text) => (key === 'compte' ? `${text} (${kind.family}…)` : text);
  return createPortal(
    <div class="party-dialog">
      <EntryDialog title={party ? kind.editTitle : kind.title} onSubmit={submit} onClose={onClose}
        saving={action.busy} error={checkError ?? action.error}>
        <div class="party-fields">
        {PARTY_FIELDS.map(([key, label, hint, type, wide]) => (
          <div class={wide ? 'form-group form-wide' : 'form-group'} key={key}>
            <label for={`tiers-${key}`}>{label}</label>
            <input id={`tiers-${key}`} type={type} placeholder={placeholder(key, hint)} value={form[key]}
              readOnly={key === 'compte' && party?.utilise}
              onInput={(e) => setForm({ ...form, [key]: e.currentTarget.value })} />
          </div>
        ))}
        </div>
      </EntryDialog>
    </div>,
    document.body,
  );
}
