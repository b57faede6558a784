import { useCommandData } from '../trade/useCommandData.js';

/**
 * Hook: the user's parties of kind `genre` ('fournisseur' or 'client'), by
 * name, as get_tiers lists them, read again when the books change.
 * Returns { status, data, error, reload }.
 */
export function useParties(genre) {
  return useCommandData('get_tiers', { genre });
}
