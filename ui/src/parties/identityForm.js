// The company's identity as Paramètres and the first-start dialog show and
// send it: its fields, its reading before anything reaches the core, and
// the check of the logo file the user picks.

/** The text fields in order: [key, label, placeholder, full width]. */
export const IDENTITY_FIELDS = [
  ['raison_sociale', 'Raison sociale', "Nom de l'entreprise", true],
  ['forme_juridique', 'Forme juridique', 'Ex: SARL, SA, SUARL'],
  ['ninea', 'NINEA', 'Ex: 0012345 2G3'],
  ['rccm', 'RCCM', 'Ex: SN-DKR-2020-B-123'],
  ['telephone', 'Téléphone', 'Ex: 33 800 00 00'],
  ['adresse', 'Adresse', 'Rue, quartier, ville', true],
];

export const TVA_PROMPT = 'Sélectionner un régime';
export const TVA_REGIMES = ['Réel normal', 'Réel simplifié', 'Contribution globale unique', 'Non assujetti'];

/** The largest logo the books keep, as the core checks it too. */
export const MAX_LOGO_BYTES = 256 * 1024;

/** The form as it opens: the stored identity's texts, or blank ones. */
export function emptyIdentityForm(identity = null) {
  const form = Object.fromEntries(IDENTITY_FIELDS.map(([key]) => [key, String(identity?.[key] ?? '')]));
  form.regime_tva = identity?.regime_tva || TVA_PROMPT;
  form.premier_exercice = identity?.premier_exercice ? String(identity.premier_exercice) : String(new Date().getFullYear());
  form.logo = identity?.logo ?? null;
  return form;
}

/**
 * Reads the form. Returns { identite } (what set_identite_entreprise takes:
 * texts trimmed, the first exercice as a year or null, the logo as a data
 * URL or null) or { error } with the French sentence to show.
 */
export function readIdentityForm(form) {
  const identite = {};
  for (const [key] of IDENTITY_FIELDS) identite[key] = String(form[key] ?? '').trim();
  if (identite.raison_sociale === '') return { error: 'Veuillez renseigner le champ « Raison sociale ».' };
  identite.regime_tva = form.regime_tva === TVA_PROMPT ? '' : String(form.regime_tva ?? '');
  const year = String(form.premier_exercice ?? '').trim();
  if (year !== '' && !/^(19|2\d)\d\d$/.test(year)) {
    return { error: 'Le champ « Premier exercice » est une année, par exemple 2026.' };
  }
  identite.premier_exercice = year === '' ? null : Number(year);
  identite.logo = form.logo ?? null;
  return { identite };
}

/** The image type the first bytes show: 'image/png', 'image/jpeg' or null. */
export function imageType(bytes) {
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length >= 8 && png.every((b, i) => bytes[i] === b)) return 'image/png';
  if (bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return 'image/jpeg';
  return null;
}

/**
 * Reads the logo file the user picked. Resolves with { logo } (a data URL
 * of the type its bytes show) or { error }: too large, or no PNG or JPEG
 * image whatever its name says.
 */
export async function readLogoFile(file) {
  if (file.size > MAX_LOGO_BYTES) {
    return { error: `Le logo est trop lourd (${Math.ceil(file.size / 1024)} Kio) : choisissez une image de 256 Kio au plus.` };
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const type = imageType(bytes);
  if (!type) return { error: 'Le logo doit être une image PNG ou JPEG.' };
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return { logo: `data:${type};base64,${btoa(binary)}` };
}

/**
 * The lines printed under the company's name, empty parts left out, as the
 * core prints them on paper: "SARL — NINEA … — RCCM …", then "address — Tél. …".
 */
export function letterheadLines(identity) {
  const joined = (parts) => parts.filter(Boolean).join(' — ');
  return [
    joined([identity.forme_juridique, identity.ninea && `NINEA ${identity.ninea}`, identity.rccm && `RCCM ${identity.rccm}`]),
    joined([identity.adresse, identity.telephone && `Tél. ${identity.telephone}`]),
  ].filter(Boolean);
}

/** "Rue 10, Dakar — NINEA 0099887 — Tél. 77 …": what an invoice says of its client. */
export function clientDetails(party) {
  if (!party) return '';
  return [party.adresse, party.ninea && `NINEA ${party.ninea}`, party.rccm && `RCCM ${party.rccm}`,
    party.telephone && `Tél. ${party.telephone}`].filter(Boolean).join(' — ');
}
