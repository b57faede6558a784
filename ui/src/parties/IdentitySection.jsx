import { useEffect, useRef } from 'preact/hooks';
import { IdentityFields } from './IdentityFields.jsx';
import { useIdentityForm } from './useIdentityForm.js';

/**
 * The « Identité de l'entreprise » section of Paramètres: the company's
 * identity printed on invoices, reports and exports, and its button. With
 * `focus`, the section is scrolled into view and its first field takes the
 * focus once the stored identity is read.
 */
export function IdentitySection({ focus = false }) {
  const identity = useIdentityForm();
  const section = useRef(null);
  useEffect(() => {
    if (!focus || !identity.loaded || !section.current) return;
    section.current.scrollIntoView?.({ block: 'start' });
    section.current.querySelector('input')?.focus();
  }, [focus, identity.loaded]);
  const submit = async (event) => {
    event.preventDefault();
    await identity.save();
  };
  return (
    <section class="identity-section" ref={section} aria-label="Identité de l'entreprise">
      <h4 class="settings-section-title">Identité de l'entreprise</h4>
      <p class="settings-hint">
        Elle figure en tête de vos factures, de vos rapports et de vos exports.
      </p>
      <form onSubmit={submit} noValidate>
        <IdentityFields form={identity.form} setForm={identity.setForm} />
        {identity.error && <p class="form-error" role="alert">{identity.error}</p>}
        {identity.saved && <p class="identity-saved" role="status">Identité de l'entreprise enregistrée.</p>}
        <div class="identity-actions">
          <button type="submit" class="btn btn-primary" disabled={identity.saving || !identity.loaded}>
            Enregistrer l'identité
          </button>
        </div>
      </form>
    </section>
  );
}
