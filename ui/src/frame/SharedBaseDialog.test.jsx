import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { SharedBaseDialog } from './SharedBaseDialog.jsx';
import { activeLabel, checkForm, formFromActive, securityLabel, serverArgs } from './sharedBase.js';
import { deliverChanges, touches, useChanges, useConnectionLost } from '../records/useChanges.js';
import { act } from 'preact/test-utils';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn(() => 1) }));

const SERVER = { moteur: 'postgresql', hote: 'compta.local', port: 5433, base: 'livres', utilisateur: 'awa' };

function coreWith(answers) {
  invokeCommand.mockImplementation(async (cmd, args) => {
    const answer = answers[cmd];
    if (typeof answer === 'function') return answer(args);
    if (answer && answer.reject) throw answer.reject;
    if (cmd in answers) return answer;
    throw new Error(`command ${cmd} not found`);
  });
}

const calls = (name) => invokeCommand.mock.calls.filter(([cmd]) => cmd === name).map(([, args]) => args);

function openDialog() {
  render(<SharedBaseDialog onClose={() => {}} />);
  return within(screen.getByRole('dialog', { name: 'Base de données partagée' }));
}

function fill(dialog, values) {
  for (const [label, value] of Object.entries(values)) {
    fireEvent.input(dialog.getByLabelText(label), { target: { value } });
  }
}

describe('shared database fields', () => {
  it('checks each field in order and sends trimmed values with a numeric port', () => {
    const form = {
      hote: ' srv ', port: '5432', base: 'b', utilisateur: 'u', mot_de_passe: ' x ', connexion_non_verifiee: false,
      certificat_ca: ' /etc/ca.pem ',
    };
    const cases = [
      [{ hote: '  ' }, "Indiquez l'adresse du serveur."],
      [{ port: '0' }, 'Le port doit être un nombre entre 1 et 65535 (5432 d\'ordinaire).'],
      [{ port: '65536' }, 'Le port doit être un nombre entre 1 et 65535 (5432 d\'ordinaire).'],
      [{ port: '54a' }, 'Le port doit être un nombre entre 1 et 65535 (5432 d\'ordinaire).'],
      [{ base: '' }, 'Indiquez le nom de la base de données.'],
      [{ utilisateur: ' ' }, "Indiquez l'utilisateur."],
      [{}, null],
    ];
    for (const [change, expected] of cases) expect(checkForm({ ...form, ...change })).toBe(expected);
    expect(serverArgs(form)).toEqual({
      hote: 'srv', port: 5432, base: 'b', utilisateur: 'u', mot_de_passe: ' x ', connexion_non_verifiee: false,
      certificat_ca: '/etc/ca.pem',
    });
  });

  it('names the engine in use and fills the fields from it, never the password', () => {
    expect(activeLabel({ moteur: 'local' })).toBe('Fichier local de ce poste (tamarel.db)');
    expect(activeLabel(SERVER)).toBe('Base partagée « livres » sur compta.local:5433 (utilisateur awa)');
    expect(formFromActive(SERVER)).toEqual({
      hote: 'compta.local', port: '5433', base: 'livres', utilisateur: 'awa', mot_de_passe: '',
      connexion_non_verifiee: false, certificat_ca: '',
    });
    expect(formFromActive({ ...SERVER, connexion_non_verifiee: true, certificat_ca: '/ca.pem' }))
      .toMatchObject({ connexion_non_verifiee: true, certificat_ca: '/ca.pem' });
    expect(formFromActive({ moteur: 'local' }).port).toBe('5432');
  });
});

describe('the protection the fields ask for', () => {
  it('is verified TLS unless the host is a socket or the user opted out', () => {
    const form = { ...formFromActive(null), hote: 'compta.local' };
    const cases = [
      [{}, 'Connexion chiffrée et vérifiée (TLS, certificat signé par une autorité du système).'],
      [{ certificat_ca: ' /etc/ca.pem ' }, "Connexion chiffrée et vérifiée (TLS, certificat signé par l'autorité « /etc/ca.pem »)."],
      [{ connexion_non_verifiee: true }, 'Connexion non vérifiée : le mot de passe peut circuler en clair.'],
      [{ hote: '/run/postgresql', connexion_non_verifiee: true }, "Connexion locale par socket : le chiffrement TLS ne s'y applique pas."],
    ];
    for (const [change, expected] of cases) expect(securityLabel({ ...form, ...change })).toBe(expected);
  });
});

describe('shared database dialog', () => {
  beforeEach(() => {
    invokeCommand.mockReset();
  });

  it('shows a refusal under the fields and keeps what was typed', async () => {
    coreWith({
      get_base_active: { moteur: 'local' },
      tester_base_partagee: { reject: "Le serveur de base de données a refusé l'utilisateur ou le mot de passe." },
    });
    const dialog = openDialog();
    await waitFor(() => expect(dialog.getByText('Fichier local de ce poste (tamarel.db)')).toBeTruthy());
    fill(dialog, { Serveur: 'compta.local', Base: 'livres', Utilisateur: 'awa', 'Mot de passe': 'secret' });
    fireEvent.click(dialog.getByText('Tester la connexion'));
    await waitFor(() => expect(dialog.getByRole('alert').textContent)
      .toBe("Le serveur de base de données a refusé l'utilisateur ou le mot de passe."));
    expect(calls('tester_base_partagee')).toEqual([
      {
        hote: 'compta.local', port: 5432, base: 'livres', utilisateur: 'awa', mot_de_passe: 'secret',
        connexion_non_verifiee: false, certificat_ca: '',
      },
    ]);
    expect(dialog.getByLabelText('Serveur').value).toBe('compta.local');
    expect(dialog.getByLabelText('Mot de passe').value).toBe('secret');
  });

  it('warns before an unverified connection and sends the opt-out only when ticked', async () => {
    coreWith({ get_base_active: { moteur: 'local' }, tester_base_partagee: 'Connexion réussie.' });
    const dialog = openDialog();
    await waitFor(() => expect(dialog.getByText('Fichier local de ce poste (tamarel.db)')).toBeTruthy());
    fill(dialog, { Serveur: 'compta.local', Base: 'livres', Utilisateur: 'awa' });
    expect(dialog.queryByRole('note')).toBeNull();
    fireEvent.click(dialog.getByText('Tester la connexion'));
    await waitFor(() => expect(dialog.getByRole('status').textContent).toBe('Connexion réussie.'));
    const box = dialog.getByLabelText('Autoriser une connexion non vérifiée (réseau local de confiance)');
    fireEvent.click(box);
    expect(dialog.getByRole('note').textContent).toMatch(/le mot de passe et les données peuvent circuler en clair/);
    fireEvent.click(dialog.getByText('Tester la connexion'));
    await waitFor(() => expect(calls('tester_base_partagee')).toHaveLength(2));
    expect(calls('tester_base_partagee').map((args) => args.connexion_non_verifiee)).toEqual([false, true]);
  });

  it('shows how the shared base in use is protected and prepares the server with the fields', async () => {
    coreWith({
      get_base_active: { ...SERVER, securite: 'Connexion chiffrée et vérifiée (TLS) : …' },
      preparer_serveur: 'Le serveur est prêt.',
    });
    const dialog = openDialog();
    await waitFor(() => expect(dialog.getByText('Sécurité : Connexion chiffrée et vérifiée (TLS) : …')).toBeTruthy());
    fill(dialog, { Utilisateur: 'tamarel_proprietaire', 'Mot de passe': 'x' });
    fireEvent.click(dialog.getByText('Préparer le serveur'));
    await waitFor(() => expect(dialog.getByRole('status').textContent).toBe('Le serveur est prêt.'));
    expect(calls('preparer_serveur')).toMatchObject([{ hote: 'compta.local', utilisateur: 'tamarel_proprietaire' }]);
  });

  it('refuses an incomplete form without calling the core', async () => {
    coreWith({ get_base_active: { moteur: 'local' } });
    const dialog = openDialog();
    fill(dialog, { Serveur: 'compta.local' });
    fireEvent.click(dialog.getByText('Utiliser cette base'));
    await waitFor(() => expect(dialog.getByRole('alert').textContent).toBe('Indiquez le nom de la base de données.'));
    expect(calls('utiliser_base_partagee')).toEqual([]);
  });

  it('copies only after the confirmation that says what happens', async () => {
    coreWith({ get_base_active: { moteur: 'local' }, copier_vers_serveur: 'Vos données locales ont été copiées.' });
    const dialog = openDialog();
    fill(dialog, { Serveur: 'srv', Base: 'livres', Utilisateur: 'awa' });
    fireEvent.click(dialog.getByText('Copier mes données locales vers le serveur'));
    const confirm = within(dialog.getByRole('alertdialog', { name: 'Confirmer la copie' }));
    expect(confirm.getByText(/doit être vide/)).toBeTruthy();
    expect(calls('copier_vers_serveur')).toEqual([]);
    fireEvent.click(confirm.getByText('Copier'));
    await waitFor(() => expect(dialog.getByRole('status').textContent).toBe('Vos données locales ont été copiées.'));
    expect(calls('copier_vers_serveur')).toHaveLength(1);
  });

  it('on a shared base, offers the return to the local file and not the copy', async () => {
    coreWith({ get_base_active: SERVER, utiliser_base_locale: 'Retour au fichier local.' });
    const dialog = openDialog();
    await waitFor(() => expect(dialog.getByLabelText('Serveur').value).toBe('compta.local'));
    expect(dialog.getByText('Copier mes données locales vers le serveur').disabled).toBe(true);
    fireEvent.click(dialog.getByText('Revenir au fichier local'));
    await waitFor(() => expect(calls('utiliser_base_locale')).toEqual([{}]));
  });
});

describe('live changes', () => {
  it('concern a list when one of its tables changed, any list on "*", all lists on reconnection', () => {
    expect(touches({ tables: ['pieces'] }, ['pieces', 'comptes'])).toBe(true);
    expect(touches({ tables: ['articles'] }, ['pieces'])).toBe(false);
    expect(touches({ tables: ['ventes'] }, ['*'])).toBe(true);
    expect(touches({ tables: [], connexion: 'perdue' }, ['*'])).toBe(false);
    expect(touches({ tables: [], connexion: 'retablie' }, ['pieces'])).toBe(true);
    expect(() => deliverChanges(undefined)).not.toThrow();
  });
});

describe('a list on screen', () => {
  function Probe({ tables, onReload }) {
    useChanges(tables, onReload);
    return <p>{useConnectionLost() ? 'Serveur injoignable' : 'en ligne'}</p>;
  }

  it('reloads on its tables only, shows the lost server discreetly and reloads at its return', () => {
    invokeCommand.mockResolvedValue(null);
    const onReload = vi.fn();
    render(<Probe tables={['pieces', 'comptes']} onReload={onReload} />);
    act(() => deliverChanges({ tables: ['articles'] }));
    expect(onReload).not.toHaveBeenCalled();
    act(() => deliverChanges({ tables: ['comptes', 'pieces'] }));
    expect(onReload).toHaveBeenCalledTimes(1);
    act(() => deliverChanges({ tables: [], connexion: 'perdue' }));
    expect(screen.getByText('Serveur injoignable')).toBeTruthy();
    act(() => deliverChanges({ tables: [], connexion: 'retablie' }));
    expect(screen.getByText('en ligne')).toBeTruthy();
    expect(onReload).toHaveBeenCalledTimes(2);
  });
});
