import { X } from 'lucide-preact';
import { DownloadProgress } from './DownloadProgress.jsx';

const TITLES = {
  downloading: 'Téléchargement de la mise à jour...',
  installing: 'Téléchargement terminé, installation en cours...',
  done: 'La mise à jour a été installée.',
};

/**
 * A small non-modal banner for a download that no card follows (the update
 * was accepted in the core's own question box). It can be closed once the
 * download has ended in an error or the installation is done.
 * Takes the download `state` and `onClose`.
 */
export function UpdateBanner({ state, onClose }) {
  const ended = state.phase === 'error' || state.phase === 'done';
  return (
    <div class={state.phase === 'error' ? 'update-banner update-banner-error' : 'update-banner'} role="status">
      <div class="update-banner-body">
        {state.phase === 'error'
          ? <p class="update-banner-title">Erreur lors de la mise à jour : {state.error}</p>
          : <p class="update-banner-title">{TITLES[state.phase]}</p>}
        {!ended && <DownloadProgress state={state} />}
      </div>
      {ended && (
        <button class="update-banner-close" title="Fermer" onClick={onClose}>
          <X size={16} />
        </button>
      )}
    </div>
  );
}
