import { useEffect, useRef, useState } from 'preact/hooks';
import { invokeCommand } from '../bridge/ipc.js';
import { Dialog } from '../dialog/Dialog.jsx';
import { FileMessage } from '../files/FileMessage.jsx';
import {
  COPY_CONFIRMATION, UNVERIFIED_WARNING, activeLabel, checkForm, formFromActive, securityLabel, serverArgs,
} from './sharedBase.js';

const FIELDS = [
  { key: 'hote', label: 'Serveur', type: 'text', placeholder: 'compta.local' },
  { key: 'port', label: 'Port', type: 'text', placeholder: '5432' },
  { key: 'base', label: 'Base', type: 'text', placeholder: 'tamarel' },
  { key: 'utilisateur', label: 'Utilisateur', type: 'text', placeholder: '' },
  { key: 'mot_de_passe', label: 'Mot de passe', type: 'password', placeholder: '' },
  { key: 'certificat_ca', label: 'Autorité de certification (fichier PEM, facultatif)', type: 'text',
    placeholder: 'autorités du système' },
];

/**
 * The "Base de données partagée" dialog: the engine in use, the server's
 * fields, and the four actions. A refusal is shown under the fields, which
 * stay as typed. Takes `onClose`.
 */
export function SharedBaseDialog({ onClose }) {
  const [active, setActive] = useState(null);
  const [form, setForm] = useState(formFromActive(null));
  const [message, setMessage] = useState(null);
  const [busy, setBusy] = useState(false);
  const [confirmingCopy, setConfirmingCopy] = useState(false);

  useEffect(() => {
    invokeCommand('get_base_active').then((answer) => {
      setActive(answer);
      setForm(formFromActive(answer));
    }, () => setActive({ moteur: 'local' }));
  }, []);

  // One command at a time, even on a double click made before the page redraws.
  const underWay = useRef(false);
  const run = async (command, withFields = true) => {
    if (underWay.current) return;
    setConfirmingCopy(false);
    if (withFields) {
      const problem = checkForm(form);
      if (problem) return setMessage({ ok: false, text: problem });
    }
    underWay.current = true;
    setBusy(true);
    setMessage(null);
    try {
      const text = await invokeCommand(command, withFields ? serverArgs(form) : {});
      setMessage({ ok: true, text: String(text) });
    } catch (error) {
      setMessage({ ok: false, text: String(error) });
    } finally {
      underWay.current = false;
      setBusy(false);
    }
  };

  const bind = (key) => ({
    value: form[key],
    onInput: (event) => setForm({ ...form, [key]: event.currentTarget.value }),
  });

  return (
    <Dialog className="modal shared-base-dialog" label="Base de données partagée" onClose={onClose}>
        <h3>Base de données partagée</h3>
        <p class="settings-hint">Base utilisée : <strong>{activeLabel(active)}</strong></p>
        {active?.securite && <p class="settings-hint">Sécurité : {active.securite}</p>}
        <div class="shared-base-fields">
          {FIELDS.map(({ key, label, type, placeholder }) => (
            <div class="form-group" key={key}>
              <label for={`base-${key}`}>{label}</label>
              <input id={`base-${key}`} type={type} placeholder={placeholder} autocomplete="off" {...bind(key)} />
            </div>
          ))}
        </div>
        <label class="shared-base-unverified">
          <input type="checkbox" checked={form.connexion_non_verifiee}
            onChange={(event) => setForm({ ...form, connexion_non_verifiee: event.currentTarget.checked })} />
          Autoriser une connexion non vérifiée (réseau local de confiance)
        </label>
        {form.connexion_non_verifiee && <p class="shared-base-warning" role="note">{UNVERIFIED_WARNING}</p>}
        <p class="settings-hint">{securityLabel(form)}</p>
        <div class="shared-base-actions">
          <button class="btn" onClick={() => run('tester_base_partagee')} disabled={busy}>Tester la connexion</button>
          <button class="btn btn-primary" onClick={() => run('utiliser_base_partagee')} disabled={busy}>
            Utiliser cette base
          </button>
        </div>
        <div class="shared-base-actions">
          <button class="btn" onClick={() => run('utiliser_base_locale', false)}
            disabled={busy || active?.moteur !== 'postgresql'}>Revenir au fichier local</button>
          <button class="btn btn-danger" onClick={() => setConfirmingCopy(true)}
            disabled={busy || active?.moteur === 'postgresql'}>Copier mes données locales vers le serveur</button>
        </div>
        <div class="shared-base-actions">
          <button class="btn" onClick={() => run('preparer_serveur')} disabled={busy}
            title="Avec l'utilisateur propriétaire des tables : met le serveur à jour et donne leurs droits aux postes">
            Préparer le serveur
          </button>
        </div>
        {confirmingCopy && (
          <div class="shared-base-confirm" role="alertdialog" aria-label="Confirmer la copie">
            <p>{COPY_CONFIRMATION}</p>
            <div class="shared-base-actions">
              <button class="btn btn-danger" onClick={() => run('copier_vers_serveur')}>Copier</button>
              <button class="btn" onClick={() => setConfirmingCopy(false)}>Annuler</button>
            </div>
          </div>
        )}
        {busy && <p class="settings-hint" role="status">Connexion au serveur…</p>}
        <FileMessage message={message} />
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onClose}>Fermer</button>
        </div>
    </Dialog>
  );
}
