// What the card shows of a found update.

export const DEFAULT_NOTES = 'Nouvelles fonctionnalités et améliorations';

/** Takes the update-available payload; returns { version, notes } (default notes when empty). */
export function updateInfo(manifest) {
  return { version: String(manifest.version ?? ''), notes: manifest.body || DEFAULT_NOTES };
}
