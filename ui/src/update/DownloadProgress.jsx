import { formatSize } from '../format/format.js';
import { progressPercent } from './downloadProgress.js';

/**
 * How far the download is: a bar with the percentage when the package size
 * is known, the size received so far otherwise. Takes the download `state`.
 */
export function DownloadProgress({ state }) {
  const percent = state.phase === 'installing' ? 100 : progressPercent(state);
  if (percent === null) {
    return <p class="update-progress-text">{formatSize(state.received)} reçus</p>;
  }
  return (
    <div class="update-progress">
      <div class="update-progress-bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent}>
        <div class="update-progress-fill" style={{ width: `${percent}%` }} />
      </div>
      <span class="update-progress-text">{percent} %</span>
    </div>
  );
}
