import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { invokeCommand } from '../bridge/ipc.js';
import { App } from '../frame/App.jsx';
import { formatFigure } from '../format/format.js';
import { BALANCE, BILAN, GRAND_LIVRE_PAGES, RESULTAT } from './sampleAnswers.js';

vi.mock('../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

// The core as the reports page meets it: canned answers per command, every
// call recorded by the mock.
function answer(overrides = {}) {
  const answers = {
    get_bilan: BILAN,
    get_compte_resultat: RESULTAT,
    get_balance: BALANCE,
    get_grand_livre: (args) => GRAND_LIVRE_PAGES[args.apres ? 1 : 0],
    get_etat_stocks: { articles: [{ code: 'A1', nom: 'Riz', categorie: 'Alimentation', quantite: 10, prix_unitaire: 15000, valeur: 150000 }], total_quantite: 10, total_valeur: 150000 },
    get_journal_achats: { achats: [{ date: '2026-04-05', reference: 'ACH-1', fournisseur: 'Diallo', montant: 450000, statut: 'Payé' }], total: 450000 },
    exporter_rapport: '/home/user/bilan.pdf',
    cloturer_exercice: { exercice: 2026, resultat: 2305000, piece: 'AN-2027-0001' },
    core: 1,
    ...overrides,
  };
  invokeCommand.mockImplementation(async (cmd, args) => {
    const value = answers[cmd];
    if (value instanceof Error) throw value.message;
    return typeof value === 'function' ? value(args) : value;
  });
}

const callsOf = (cmd) => invokeCommand.mock.calls.filter(([name]) => name === cmd).map(([, args]) => args);
const cardNamed = (name) => [...document.querySelectorAll('.report-card')].find((c) => c.querySelector('h3').textContent === name);
const activeLinks = () => [...document.querySelectorAll('.nav-link.active')].map((a) => a.textContent);
const rows = () => [...document.querySelectorAll('.report-sheet tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent));

function openReports() {
  window.history.replaceState(null, '', '/rapports');
  render(<App />);
}

async function generate(name) {
  fireEvent.click(cardNamed(name).querySelector('.report-generate'));
  await waitFor(() => expect(document.querySelector('.report-sheet tbody')).not.toBeNull());
}

describe('reports page', () => {
  beforeEach(() => {
    invokeCommand.mockReset();
    answer();
    // The page opens on the current month: these cases run on 25 April 2026.
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 3, 25));
  });
  afterEach(() => vi.useRealTimers());

  it('applies the type filter by setting other kinds aside, all six cards kept', () => {
    openReports();
    fireEvent.change(document.querySelectorAll('select')[1], { target: { value: 'Inventaires' } });
    fireEvent.click(screen.getByText('Appliquer'));
    const muted = [...document.querySelectorAll('.report-card')].map((c) => c.classList.contains('report-card-muted'));
    expect(muted).toEqual([true, true, true, true, false, true]);
  });

  it('applies the period to the cards and to the report drawn', async () => {
    openReports();
    fireEvent.change(document.querySelectorAll('select')[0], { target: { value: 'Mars 2026' } });
    fireEvent.click(screen.getByText('Appliquer'));
    const periods = [...document.querySelectorAll('.report-period')].map((p) => p.textContent);
    expect(periods).toEqual(['Exercice 2026', 'Exercice 2026', 'Mars 2026', 'Mars 2026', '31/03/2026', 'Mars 2026']);
    await generate('Balance générale');
    expect(callsOf('get_balance')).toEqual([{ du: '2026-03-01', au: '2026-03-31', brouillard: false }]);
    expect(document.querySelector('.report-title p').textContent).toBe('Du 01/03/2026 au 31/03/2026 — montants en FCFA');
    // Six columns: opening, the period's movements, closing; an account carried in without movement is listed.
    const f = (n) => formatFigure(n);
    expect(rows()).toEqual([
      ['1013', 'Capital souscrit, appelé, versé, non amorti', '', '', f(0), f(10000000), '', f(10000000)],
      ['5211', 'Banques en monnaie nationale', '', '', f(10000000), f(0), f(10000000), ''],
      ['5711', 'Caisse en monnaie nationale', f(250000), '', f(0), f(0), f(250000), ''],
      ['Totaux', f(250000), f(0), f(10000000), f(10000000), f(10250000), f(10000000)],
    ]);
  });

  it('draws the reports for a free period once both of its days are typed in order', async () => {
    openReports();
    fireEvent.change(document.querySelectorAll('select')[0], { target: { value: 'Période libre' } });
    const apply = screen.getByText('Appliquer');
    expect(apply.disabled).toBe(true);
    expect(document.querySelector('.report-period-error').textContent).toBe('Indiquez les deux dates de la période.');
    fireEvent.input(document.getElementById('report-du'), { target: { value: '2026-03-20' } });
    fireEvent.input(document.getElementById('report-au'), { target: { value: '2026-03-10' } });
    expect(document.querySelector('.report-period-error').textContent)
      .toBe('La période est vide : la date « Du » suit la date « Au ».');
    fireEvent.input(document.getElementById('report-au'), { target: { value: '2026-04-10' } });
    expect(document.querySelector('.report-period-error')).toBeNull();
    fireEvent.click(apply);
    const periods = [...document.querySelectorAll('.report-period')].map((p) => p.textContent);
    expect(periods[2]).toBe('Du 20/03/2026 au 10/04/2026');
    expect(periods[4]).toBe('10/04/2026');
    await generate('Balance générale');
    expect(callsOf('get_balance')).toEqual([{ du: '2026-03-20', au: '2026-04-10', brouillard: false }]);
  });

  it('opens the Bilan on a route of its own, Rapports still active, and back returns to the list', async () => {
    openReports();
    await generate('Bilan comptable');
    expect(window.location.pathname).toBe('/rapports/bilan');
    expect(activeLinks()).toEqual(['Rapports']);
    expect(document.querySelectorAll('.nav-link')).toHaveLength(5);
    expect(callsOf('get_bilan')).toEqual([{ exercice: 2026, au: '2026-04-30', brouillard: false }]);
    const f = (n) => formatFigure(n);
    expect(rows()).toEqual([
      ['AM', 'Matériel, mobilier et actifs biologiques', f(1800000), f(30000), f(1770000)],
      ['AZ', 'TOTAL ACTIF IMMOBILISE', f(1800000), f(30000), f(1770000)],
      ['BZ', 'TOTAL GENERAL', f(19082000), f(30000), f(19052000)],
      ['CA', 'Capital', f(10000000)],
      ['CJ', "Résultat net de l'exercice (bénéfice + ou perte -)", f(2305000)],
      ['DZ', 'TOTAL GENERAL', f(19052000)],
    ]);
    expect([...document.querySelectorAll('.report-total')].length).toBe(3);
    fireEvent.click(screen.getByText('Retour aux rapports'));
    await waitFor(() => expect(window.location.pathname).toBe('/rapports'));
    expect(document.querySelectorAll('.report-card')).toHaveLength(6);
  });

  it('shows the previous exercice column of the Compte de résultat when there is one', async () => {
    openReports();
    await generate('Compte de résultat');
    expect(callsOf('get_compte_resultat')).toEqual([{ exercice: 2026, du: '2026-01-01', au: '2026-04-30', brouillard: false }]);
    expect([...document.querySelectorAll('.report-sheet th')].map((th) => th.textContent))
      .toEqual(['Réf.', 'Libellé', 'Exercice', 'Exercice précédent']);
    expect(rows()).toHaveLength(3);
  });

  it('marks a report drawn with the drafts as provisional', async () => {
    openReports();
    await generate('Balance générale');
    expect(document.querySelector('.report-provisional')).toBeNull();
    fireEvent.click(document.querySelector('.report-switch input'));
    await waitFor(() => expect(callsOf('get_balance')).toHaveLength(2));
    expect(callsOf('get_balance')[1].brouillard).toBe(true);
    expect(document.querySelector('.report-provisional').textContent).toContain('PROVISOIRE');
  });

  it('warns when the balance read does not balance', async () => {
    answer({ get_balance: { ...BALANCE, equilibree: false } });
    openReports();
    await generate('Balance générale');
    expect(screen.getByRole('alert').textContent).toContain("n'est pas équilibrée");
  });

  it('exports the report shown as PDF or CSV and says where it went; a cancelled save says nothing', async () => {
    openReports();
    await generate('Compte de résultat');
    fireEvent.click(document.querySelector('.report-export-csv'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Rapport enregistré : /home/user/bilan.pdf'));
    expect(callsOf('exporter_rapport')).toEqual([{ rapport: 'compte_resultat', du: '2026-01-01', au: '2026-04-30', format: 'csv', brouillard: false }]);
    answer({ exporter_rapport: null });
    fireEvent.click(document.querySelector('.report-export-pdf'));
    await waitFor(() => expect(callsOf('exporter_rapport')).toHaveLength(2));
    await waitFor(() => expect(screen.queryByRole('status')).toBeNull());
  });

  it("exports a card's PDF straight from its download button, and shows a refusal", async () => {
    answer({ exporter_rapport: new Error("Impossible d'écrire le fichier /x.pdf.") });
    openReports();
    fireEvent.click(cardNamed('Journal des achats').querySelector('.report-download'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe("Impossible d'écrire le fichier /x.pdf."));
    expect(callsOf('exporter_rapport')).toEqual([{ rapport: 'journal_achats', du: '2026-04-01', au: '2026-04-30', format: 'pdf', brouillard: false }]);
    expect(window.location.pathname).toBe('/rapports');
  });

  it("says a card's export is under way until the core answers", async () => {
    let written;
    answer({ exporter_rapport: () => new Promise((resolve) => { written = resolve; }) });
    openReports();
    fireEvent.click(cardNamed('Journal des achats').querySelector('.report-download'));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Export en cours…'));
    written('/home/user/achats.pdf');
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Rapport enregistré : /home/user/achats.pdf'));
  });

  it('prints with the web view', async () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    openReports();
    await generate('État des stocks');
    fireEvent.click(document.querySelector('.report-print'));
    expect(print).toHaveBeenCalledTimes(1);
    print.mockRestore();
  });

  it('loads the next page of the grand livre and continues the account', async () => {
    openReports();
    await generate('Grand livre');
    fireEvent.click(screen.getByText('Afficher la suite'));
    await waitFor(() => expect(screen.queryByText('Afficher la suite')).toBeNull());
    expect(callsOf('get_grand_livre')[1].apres).toBe('c1');
    expect(document.querySelectorAll('.ledger-account')).toHaveLength(2);
    const bank = document.querySelectorAll('.ledger-account')[1];
    expect(bank.querySelectorAll('tbody tr')).toHaveLength(4);  // opening, two lines, closing
  });

  it('closes the exercice only after a confirmation that says it cannot be undone', async () => {
    answer({ cloturer_exercice: new Error("Des pièces en brouillard restent dans l'exercice 2026 : validez-les ou supprimez-les.") });
    openReports();
    await generate('Bilan comptable');
    vi.setSystemTime(new Date(2027, 0, 15));  // the year is over
    fireEvent.click(document.querySelector('.report-close-year'));
    const dialog = screen.getByRole('dialog');
    expect(dialog.querySelector('.closing-early')).toBeNull();
    expect(dialog.textContent).toContain('ne peut pas être annulée');
    expect(dialog.textContent).toContain('01/01/2027');
    expect(callsOf('cloturer_exercice')).toEqual([]);
    fireEvent.click(screen.getByText('Clôturer définitivement'));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toContain('brouillard'));
    expect(callsOf('cloturer_exercice')).toEqual([{ exercice: 2026 }]);
    answer();
    fireEvent.click(screen.getByText('Clôturer définitivement'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByRole('status').textContent).toBe('Exercice 2026 clôturé : à-nouveaux AN-2027-0001');
    expect(callsOf('get_bilan')).toHaveLength(2);
  });

  it('closes a year before its end only once the user ticks the box naming its last day', async () => {
    vi.setSystemTime(new Date(2026, 5, 30));
    answer();
    openReports();
    await generate('Bilan comptable');
    fireEvent.click(document.querySelector('.report-close-year'));
    const early = document.querySelector('.closing-early');
    expect(early.textContent).toContain("court jusqu'au 31/12/2026 et nous sommes le 30/06/2026");
    const button = screen.getByText('Clôturer définitivement');
    expect(button.disabled).toBe(true);
    fireEvent.click(button);
    expect(callsOf('cloturer_exercice')).toEqual([]);
    fireEvent.click(early.querySelector('input'));
    expect(button.disabled).toBe(false);
    fireEvent.click(button);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(callsOf('cloturer_exercice')).toEqual([{ exercice: 2026 }]);
  });

  it('shows the core refusal instead of a report', async () => {
    answer({ get_journal_achats: new Error('database is locked') });
    openReports();
    fireEvent.click(cardNamed('Journal des achats').querySelector('.report-generate'));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('Impossible de produire le rapport : database is locked'));
  });
});
