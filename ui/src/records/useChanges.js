import { useEffect, useRef, useState } from 'preact/hooks';
import { listen } from '../bridge/events.js';

// On a shared database, the core tells the page which tables another
// workstation changed: {tables: [...]}, or {connexion: 'perdue' | 'retablie'}
// when the server goes away and comes back (everything is then reloaded).
export const CHANGES_EVENT = 'tamarel://changements';

const subscribers = new Set();
let listening = null;

function ensureListening() {
  if (listening) return;
  listening = listen(CHANGES_EVENT, (delivered) => deliverChanges(delivered?.payload)).catch(() => {
    listening = null;
  });
}

/** Hands `payload` to every list subscribed (the event's handler; tests call it). */
export function deliverChanges(payload) {
  for (const subscriber of [...subscribers]) subscriber(payload ?? {});
}

function subscribe(subscriber) {
  ensureListening();
  subscribers.add(subscriber);
  return () => subscribers.delete(subscriber);
}

/** True when `payload` concerns a list built from `tables` ('*': any table). */
export function touches(payload, tables) {
  if (payload?.connexion === 'retablie') return true;
  const changed = Array.isArray(payload?.tables) ? payload.tables : [];
  if (tables.includes('*')) return changed.length > 0;
  return changed.some((table) => tables.includes(table));
}

/**
 * Hook: calls `reload` whenever another workstation changed one of `tables`
 * (and once the server is back after a loss), as long as the list is shown.
 */
export function useChanges(tables, reload) {
  const latest = useRef(reload);
  latest.current = reload;
  const key = tables.join(',');
  useEffect(() => subscribe((payload) => {
    if (touches(payload, key.split(','))) latest.current?.();
  }), [key]);
}

/** Hook: true while the shared server is out of reach. */
export function useConnectionLost() {
  const [lost, setLost] = useState(false);
  useEffect(() => subscribe((payload) => {
    if (payload.connexion === 'perdue') setLost(true);
    if (payload.connexion === 'retablie') setLost(false);
  }), []);
  return lost;
}

// The tables each list command reads.
export const TABLES_OF_COMMAND = {
  get_articles: ['articles'],
  get_achats: ['achats', 'articles'],
  get_ecritures: ['ecritures'],
  get_comptes: ['comptes'],
  get_pieces: ['pieces', 'comptes', 'journaux'],
};
