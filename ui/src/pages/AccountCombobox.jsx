import { useId, useState } from 'preact/hooks';
import { AccountHint } from './AccountHint.jsx';
import { findAccount, searchAccounts } from '../ledger/accountSearch.js';

/**
 * The account field of a voucher line: a combobox that lists, as the user
 * types a number or a label, the accounts of the chart that match; the
 * arrow keys move through them, Enter or a click picks one, Escape closes
 * the list. Below the field, the label of the account typed (or a warning
 * when the number is not in the chart).
 * Takes `value` (the typed text), `onChange(text)`, `comptes` (the chart)
 * and `label` (the field's accessible name).
 */
export function AccountCombobox({ value, onChange, comptes, label }) {
  const id = useId();
  const listId = `${id}-list`;
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const matches = open ? searchAccounts(comptes, value) : [];
  const expanded = matches.length > 0;
  const chosen = findAccount(comptes, value);

  const pick = (compte) => {
    onChange(compte.numero);
    setOpen(false);
    setActive(-1);
  };
  const onKeyDown = (event) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (!open) {
        setOpen(true);
        return;
      }
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive((current) => (matches.length === 0 ? -1 : (current + step + matches.length) % matches.length));
    } else if (event.key === 'Enter' && expanded) {
      // Enter picks the highlighted account (the first if none is) instead of saving the voucher.
      event.preventDefault();
      pick(matches[Math.max(active, 0)]);
    } else if (event.key === 'Escape' && expanded) {
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
    }
  };

  return (
    <div class="combobox">
      <input
        type="text"
        role="combobox"
        aria-label={label}
        aria-autocomplete="list"
        aria-expanded={expanded ? 'true' : 'false'}
        aria-controls={listId}
        aria-activedescendant={expanded && active >= 0 ? `${id}-${active}` : undefined}
        autocomplete="off"
        placeholder="N° ou intitulé"
        value={value}
        onInput={(event) => {
          onChange(event.currentTarget.value);
          setOpen(true);
          setActive(-1);
        }}
        onKeyDown={onKeyDown}
        onBlur={() => setOpen(false)}
      />
      <ul id={listId} role="listbox" class="combobox-list" aria-label={label} hidden={!expanded}>
        {matches.map((compte, index) => (
          <li
            id={`${id}-${index}`}
            key={compte.numero}
            role="option"
            aria-selected={index === active ? 'true' : 'false'}
            class={index === active ? 'combobox-option active' : 'combobox-option'}
            // Picking on mouse down keeps the focus in the field (no blur closes the list first).
            onMouseDown={(event) => {
              event.preventDefault();
              pick(compte);
            }}
          >
            <span class="account-number">{compte.numero}</span> {compte.intitule}
          </li>
        ))}
      </ul>
      <AccountHint value={value} chosen={chosen} />
    </div>
  );
}

