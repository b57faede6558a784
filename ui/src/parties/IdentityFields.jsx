import { useState } from 'preact/hooks';
import { IDENTITY_FIELDS, TVA_PROMPT, TVA_REGIMES, readLogoFile } from './identityForm.js';

/**
 * The fields of the company's identity, in form groups: the texts, the TVA
 * regime, the first exercice and the logo (a PNG or JPEG file, previewed,
 * removable). Takes `form` and `setForm` (an updater of the form object);
 * a refused logo file shows its reason under the picker and changes nothing.
 */
export function IdentityFields({ form, setForm }) {
  const [logoError, setLogoError] = useState(null);
  const set = (key) => ({
    value: form[key],
    onInput: (e) => {
      const { value } = e.currentTarget;
      setForm((current) => ({ ...current, [key]: value }));
    },
  });
  const pickLogo = async (event) => {
    const file = event.currentTarget.files?.[0];
    event.currentTarget.value = '';
    if (!file) return;
    const read = await readLogoFile(file);
    setLogoError(read.error ?? null);
    if (read.logo) setForm((current) => ({ ...current, logo: read.logo }));
  };
  return (
    <div class="identity-fields">
      {IDENTITY_FIELDS.map(([key, label, hint, wide]) => (
        <div class={wide ? 'form-group form-wide' : 'form-group'} key={key}>
          <label for={`identite-${key}`}>{label}</label>
          <input id={`identite-${key}`} type="text" placeholder={hint} {...set(key)} />
        </div>
      ))}
      <div class="form-group">
        <label for="identite-regime_tva">Régime de TVA</label>
        <select id="identite-regime_tva" {...set('regime_tva')} onChange={set('regime_tva').onInput}>
          {[TVA_PROMPT, ...TVA_REGIMES].map((r) => <option value={r} key={r}>{r}</option>)}
        </select>
      </div>
      <div class="form-group">
        <label for="identite-premier_exercice">Premier exercice</label>
        <input id="identite-premier_exercice" type="text" inputMode="numeric" placeholder="Ex: 2026"
          {...set('premier_exercice')} />
      </div>
      <div class="form-group form-wide identity-logo">
        <label for="identite-logo">Logo</label>
        <div class="identity-logo-row">
          {form.logo
            ? <img class="identity-logo-preview" src={form.logo} alt="Logo de l'entreprise" />
            : <span class="identity-logo-empty">Aucun logo</span>}
          <label class="btn identity-logo-pick" for="identite-logo">{form.logo ? 'Changer…' : 'Choisir une image…'}</label>
          <input id="identite-logo" class="identity-logo-input" type="file" accept="image/png,image/jpeg"
            onChange={pickLogo} />
          {form.logo && (
            <button type="button" class="btn" onClick={() => setForm((current) => ({ ...current, logo: null }))}>
              Retirer le logo
            </button>
          )}
        </div>
        <p class="settings-hint">Image PNG ou JPEG, 256 Kio au plus.</p>
        {logoError && <p class="form-error" role="alert">{logoError}</p>}
      </div>
    </div>
  );
}
