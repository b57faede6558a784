import { useEffect, useState } from 'preact/hooks';
import { invokeCommand } from '../bridge/ipc.js';
import { Dialog } from '../dialog/Dialog.jsx';
import { BackupList } from './BackupList.jsx';
import { SharedBaseDialog } from './SharedBaseDialog.jsx';
import { FileMessage } from '../files/FileMessage.jsx';
import { useFileCommand } from '../files/useFileCommand.js';
import { IdentitySection } from '../parties/IdentitySection.jsx';

// The page reloads this long after a restoration, once its result was read.
const RELOAD_DELAY_MS = 1500;

/**
 * The settings dialog opened from the profile menu: the company's identity,
 * saving the books to a file, restoring them from one, and the list of
 * automatic daily copies. Takes `onClose` (a click on the overlay or on
 * "Fermer" closes it) and `section`: "identite" opens it on the identity.
 */
export function SettingsDialog({ onClose, section = null }) {
  const save = useFileCommand('sauvegarder_base', 'Sauvegarde enregistrée', 'Sauvegarde en cours…');
  const restore = useFileCommand('restaurer_base', 'Données restaurées depuis', 'Restauration en cours…');
  const [last, setLast] = useState(null);  // the action whose result is shown
  const [copies, setCopies] = useState(null);
  const [sharedOpen, setSharedOpen] = useState(false);
  const loadCopies = () => invokeCommand('lister_sauvegardes').then(setCopies, () => setCopies([]));
  useEffect(() => { loadCopies(); }, []);
  const busy = save.busy || restore.busy;

  const onSave = async () => {
    setLast('save');
    await save.run();
    loadCopies();
  };
  const onRestore = async () => {
    setLast('restore');
    const outcome = await restore.run();
    if (outcome?.status === 'done') setTimeout(() => window.location.reload(), RELOAD_DELAY_MS);
  };

  return (
    <>
      <Dialog className="modal settings-dialog" label="Paramètres" onClose={onClose}>
        <h3>Paramètres</h3>
        <IdentitySection focus={section === 'identite'} />
        <h4 class="settings-section-title">Sauvegarde des données</h4>
        <p class="settings-hint">
          « Sauvegarder » enregistre une copie complète de la base dans le fichier de votre choix.
          « Restaurer » remplace les données actuelles par une sauvegarde, après en avoir gardé une copie.
        </p>
        <div class="settings-actions">
          <button class="btn btn-primary" onClick={onSave} disabled={busy}>Sauvegarder</button>
          <button class="btn btn-danger" onClick={onRestore} disabled={busy}>Restaurer</button>
        </div>
        <FileMessage message={last === 'restore' ? restore.message : save.message} />
        <h4 class="settings-section-title">Copies automatiques</h4>
        <p class="settings-hint">
          Une copie est faite au premier démarrage de chaque jour dans le dossier « sauvegardes » à côté de la base ;
          les 7 dernières sont gardées.
        </p>
        <BackupList copies={copies} />
        <h4 class="settings-section-title">Base de données partagée</h4>
        <p class="settings-hint">
          Plusieurs postes peuvent tenir les mêmes livres sur un serveur PostgreSQL ; sinon, chaque poste garde son
          fichier local.
        </p>
        <div class="shared-base-actions">
          <button class="btn" onClick={() => setSharedOpen(true)}>Base de données partagée…</button>
        </div>
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onClose}>Fermer</button>
        </div>
      </Dialog>
      {sharedOpen && <SharedBaseDialog onClose={() => setSharedOpen(false)} />}
    </>
  );
}
