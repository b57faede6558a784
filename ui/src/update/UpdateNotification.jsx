import { useCallback, useEffect, useState } from 'preact/hooks';
import { relaunch } from '../bridge/events.js';
import { announceUpdate, onShowUpdateAsked } from './availableUpdate.js';
import { checkForUpdate } from './checkForUpdate.js';
import { installUpdate } from './installUpdate.js';
import { updateInfo } from './updateInfo.js';
import { useDownloadProgress } from './useDownloadProgress.js';
import { useUpdateSchedule } from './useUpdateSchedule.js';
import { MessageBox } from './MessageBox.jsx';
import { UpdateBanner } from './UpdateBanner.jsx';
import { UpdateCard } from './UpdateCard.jsx';

export const INSTALL_FAILED = 'Erreur lors de la mise à jour. Veuillez réessayer plus tard.';

/**
 * The page's side of self-updating, mounted once for the document's life:
 * checks 3 s after load and hourly, shows the card when the core reports an
 * update, installs on request, and shows the download's progress (in the
 * card while it installs, in a banner when no card is on screen).
 */
export function UpdateNotification() {
  const [update, setUpdate] = useState(null);
  const [shown, setShown] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [message, setMessage] = useState(null);
  const [progress, dispatchProgress] = useDownloadProgress();

  const check = useCallback(() => {
    checkForUpdate().then(
      ({ found, manifest }) => {
        if (!found || !manifest) return;
        const info = updateInfo(manifest);
        setUpdate(info);
        announceUpdate(info);
        setShown(true);
      },
      (error) => console.error('Erreur lors de la vérification des mises à jour:', error),
    );
  }, []);
  useUpdateSchedule(check);
  // The bell's entry shows the card again after "Plus tard".
  useEffect(() => onShowUpdateAsked(() => setShown(true)), []);

  const install = () => {
    setInstalling(true);
    dispatchProgress({ type: 'reset' });
    installUpdate()
      .then(relaunch)
      .catch((error) => {
        console.error('Erreur lors de la mise à jour:', error);
        setMessage(INSTALL_FAILED);
        setInstalling(false);
        dispatchProgress({ type: 'reset' });
      });
  };

  const cardVisible = update !== null && shown;
  return (
    <>
      {cardVisible && (
        <UpdateCard
          version={update.version}
          notes={update.notes}
          installing={installing}
          progress={progress}
          onInstall={install}
          onLater={() => setShown(false)}
          onClose={() => setShown(false)}
        />
      )}
      {!cardVisible && progress.phase !== 'idle' && (
        <UpdateBanner state={progress} onClose={() => dispatchProgress({ type: 'reset' })} />
      )}
      {message && <MessageBox text={message} onClose={() => setMessage(null)} />}
    </>
  );
}

