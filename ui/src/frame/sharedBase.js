// The shared database dialog's logic: its fields, what they send, and how
// the engine in use is named.

export const EMPTY_FORM = { hote: '', port: '5432', base: '', utilisateur: '', mot_de_passe: '' };

/** The fields filled from get_base_active's answer (the server in use, if any). */
export function formFromActive(active) {
  if (active?.moteur !== 'postgresql') return { ...EMPTY_FORM };
  return {
    hote: active.hote ?? '',
    port: String(active.port ?? 5432),
    base: active.base ?? '',
    utilisateur: active.utilisateur ?? '',
    mot_de_passe: '',
  };
}

/** The first thing missing or wrong in `form`, as a French sentence; null when it can be sent. */
export function checkForm(form) {
  if (!form.hote.trim()) return "Indiquez l'adresse du serveur.";
  const port = form.port.trim();
  if (!/^\d{1,5}$/.test(port) || Number(port) < 1 || Number(port) > 65535) {
    return "Le port doit être un nombre entre 1 et 65535 (5432 d'ordinaire).";
  }
  if (!form.base.trim()) return 'Indiquez le nom de la base de données.';
  if (!form.utilisateur.trim()) return "Indiquez l'utilisateur.";
  return null;
}

/** The arguments of the dialog's server commands. */
export function serverArgs(form) {
  return {
    hote: form.hote.trim(),
    port: Number(form.port.trim()),
    base: form.base.trim(),
    utilisateur: form.utilisateur.trim(),
    mot_de_passe: form.mot_de_passe,
  };
}

/** The engine in use, as the dialog and the settings show it. */
export function activeLabel(active) {
  if (!active) return '…';
  if (active.moteur !== 'postgresql') return 'Fichier local de ce poste (tamarel.db)';
  return `Base partagée « ${active.base} » sur ${active.hote}:${active.port} (utilisateur ${active.utilisateur})`;
}

export const COPY_CONFIRMATION =
  'Toutes les données du fichier local de ce poste (articles, achats, écritures, pièces, ventes, stock) vont être '
  + 'copiées en une seule fois dans la base indiquée, qui doit être vide. Le fichier local reste tel quel. '
  + 'Ensuite, choisissez « Utiliser cette base » pour travailler sur le serveur.';
