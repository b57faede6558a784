// The shared database dialog's logic: its fields, what they send, and how
// the engine in use is named.

export const EMPTY_FORM = {
  hote: '', port: '5432', base: '', utilisateur: '', mot_de_passe: '', connexion_non_verifiee: false, certificat_ca: '',
};

/** The fields filled from get_base_active's answer (the server in use, if any). */
export function formFromActive(active) {
  if (active?.moteur !== 'postgresql') return { ...EMPTY_FORM };
  return {
    hote: active.hote ?? '',
    port: String(active.port ?? 5432),
    base: active.base ?? '',
    utilisateur: active.utilisateur ?? '',
    mot_de_passe: '',
    connexion_non_verifiee: active.connexion_non_verifiee === true,
    certificat_ca: active.certificat_ca ?? '',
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
    connexion_non_verifiee: form.connexion_non_verifiee,
    certificat_ca: form.certificat_ca.trim(),
  };
}

export const UNVERIFIED_WARNING =
  'Attention : sans vérification, le mot de passe et les données peuvent circuler en clair sur le réseau, et un '
  + 'autre ordinateur peut se faire passer pour le serveur. À réserver à un réseau local de confiance.';

/** How the fields' connection will be protected, as the dialog says it. */
export function securityLabel(form) {
  if (form.hote.trim().startsWith('/')) return "Connexion locale par socket : le chiffrement TLS ne s'y applique pas.";
  if (form.connexion_non_verifiee) return 'Connexion non vérifiée : le mot de passe peut circuler en clair.';
  const ca = form.certificat_ca.trim();
  return `Connexion chiffrée et vérifiée (TLS, certificat signé par ${ca ? `l'autorité « ${ca} »` : 'une autorité du système'}).`;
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
