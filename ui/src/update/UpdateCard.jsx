import { X } from 'lucide-preact';
import { DownloadProgress } from './DownloadProgress.jsx';

/**
 * The modal card announcing an update. Takes the `version`, its `notes`,
 * `installing`, the download `progress`, and the actions `onInstall`,
 * `onLater` and `onClose`. A click on the overlay does nothing; the close
 * button works even while installing.
 */
export function UpdateCard({ version, notes, installing, progress, onInstall, onLater, onClose }) {
  const downloading = installing && (progress.phase === 'downloading' || progress.phase === 'installing');
  return (
    <div class="update-notification-overlay">
      <div class="update-notification">
        <button class="update-close-btn" onClick={onClose} title="Fermer">
          <X size={20} />
        </button>
        <div class="update-icon">
          <svg width="48" height="48" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2">
            <path d="M21 12a9 9 0 1 1-9-9c2.52 0 4.93 1 6.74 2.74L21 8" />
            <path d="M21 3v5h-5" />
          </svg>
        </div>
        <div class="update-content">
          <h3>{'\u{1F389}'} Nouvelle version disponible !</h3>
          <p class="update-version">Version {version}</p>
          <p class="update-notes">{notes}</p>
        </div>
        {downloading && <DownloadProgress state={progress} />}
        <div class="update-actions">
          <button class="update-btn update-btn-primary" onClick={onInstall} disabled={installing}>
            {installing ? (
              <>
                <span class="update-spinner" />
                <span>Installation en cours...</span>
              </>
            ) : (
              <>
                <svg width="20" height="20" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2">
                  <path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4" />
                  <polyline points="7 10 12 15 17 10" />
                  <line x1="12" y1="15" x2="12" y2="3" />
                </svg>
                <span>Installer maintenant</span>
              </>
            )}
          </button>
          <button class="update-btn update-btn-secondary" onClick={onLater} disabled={installing}>
            Plus tard
          </button>
        </div>
        <p class="update-info">L'application redémarrera automatiquement après l'installation</p>
      </div>
    </div>
  );
}
