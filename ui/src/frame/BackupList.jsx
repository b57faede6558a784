import { formatSize } from '../files/fileCommand.js';

/** The automatic copies ([{nom, taille}], newest first, or null while they load) with their sizes. */
export function BackupList({ copies }) {
  if (copies === null) return <p class="settings-hint">Chargement…</p>;
  if (copies.length === 0) return <p class="settings-hint">Aucune copie pour le moment.</p>;
  return (
    <ul class="backup-list">
      {copies.map((copy) => (
        <li key={copy.nom}>
          <span class="backup-name">{copy.nom}</span>
          <span class="backup-size">{formatSize(copy.taille)}</span>
        </li>
      ))}
    </ul>
  );
}
