// How far a download of the update is, from the core's progress and status events.
// Phases: idle (nothing to show), downloading, installing (download complete),
// error (the download or installation failed), done (installer returned).

export const NO_DOWNLOAD = { phase: 'idle', received: 0, total: null, error: null };

/** Next state after a `core://update-status` payload ({ status, error }). */
function afterStatus(state, { status, error }) {
  // An error while nothing downloads belongs to a check, not to a download.
  if (error) return state.phase === 'idle' ? state : { ...state, phase: 'error', error };
  if (status === 'PENDING') return { ...NO_DOWNLOAD, phase: 'downloading' };
  if (status === 'DOWNLOADED' && state.phase === 'downloading') return { ...state, phase: 'installing' };
  if (status === 'DONE' && state.phase !== 'idle') return { ...state, phase: 'done' };
  return state;
}

/** Next state after a `core://update-download-progress` payload ({ chunkLength, contentLength }). */
function afterChunk(state, { chunkLength, contentLength }) {
  // The prompt flow sends no PENDING: its first piece starts the download.
  const received = state.phase === 'downloading' ? state.received : 0;
  return {
    phase: 'downloading',
    received: received + (Number(chunkLength) || 0),
    total: Number.isFinite(contentLength) && contentLength > 0 ? contentLength : null,
    error: null,
  };
}

/**
 * Reducer of the download state. Actions: { type: 'status', payload },
 * { type: 'chunk', payload }, { type: 'reset' } (back to idle).
 */
export function downloadProgress(state, action) {
  switch (action.type) {
    case 'status': return afterStatus(state, { status: action.payload?.status, error: action.payload?.error || null });
    case 'chunk': return afterChunk(state, action.payload ?? {});
    case 'reset': return NO_DOWNLOAD;
    default: return state;
  }
}

/** Whole percent received (0 to 100), or null when the size is unknown. */
export function progressPercent({ received, total }) {
  if (!total) return null;
  return Math.min(100, Math.floor((received * 100) / total));
}
