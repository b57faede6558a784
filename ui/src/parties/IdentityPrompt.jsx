import { useState } from 'preact/hooks';
import { Dialog } from '../dialog/Dialog.jsx';
import { IdentityFields } from './IdentityFields.jsx';
import { useIdentityForm } from './useIdentityForm.js';

/**
 * The first-start dialog: shown once the books answer that no identity was
 * ever set, it asks for the company's identity. "Plus tard" puts it off
 * until the next start; "Enregistrer" stores it (a refusal keeps the
 * dialog and its fields). Nothing is shown while the books cannot be read.
 */
export function IdentityPrompt() {
  const [later, setLater] = useState(false);
  const identity = useIdentityForm();
  if (later || !identity.missing) return null;
  return <IdentityPromptDialog identity={identity} onDone={() => setLater(true)} />;
}

function IdentityPromptDialog({ identity, onDone }) {
  const submit = async (event) => {
    event.preventDefault();
    if (await identity.save()) onDone();
  };
  return (
    <Dialog className="modal identity-prompt" label="Identité de l'entreprise" onClose={onDone}>
      <h3>Identité de l'entreprise</h3>
      <p class="settings-hint">
        Bienvenue ! Renseignez l'identité de votre entreprise : elle figurera en tête de vos factures, de vos
        rapports et de vos exports. Vous pourrez la modifier dans Paramètres.
      </p>
      <form onSubmit={submit} noValidate>
        <IdentityFields form={identity.form} setForm={identity.setForm} />
        {identity.error && <p class="form-error" role="alert">{identity.error}</p>}
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onDone}>Plus tard</button>
          <button type="submit" class="btn btn-success" disabled={identity.saving}>Enregistrer</button>
        </div>
      </form>
    </Dialog>
  );
}
