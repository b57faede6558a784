import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { invokeCommand } from '../../bridge/ipc.js';
import { formatAmount } from '../../format/format.js';
import { createFakeCore } from '../../test/fakeCore.js';
import { ACHATS, ARTICLES } from '../../test/samples.js';
import { Achats } from '../Achats.jsx';
import { Stock } from '../Stock.jsx';

vi.mock('../../bridge/ipc.js', () => ({ invokeCommand: vi.fn(), registerCallback: vi.fn() }));

let core;
beforeEach(() => {
  core = createFakeCore({ articles: ARTICLES, achats: ACHATS });
  invokeCommand.mockReset();
  invokeCommand.mockImplementation(core.invoke);
});

const modal = () => document.querySelector('.modal-overlay > .modal');
const control = (label) => [...modal().querySelectorAll('.form-group > label')]
  .find((l) => l.textContent === label).nextElementSibling;
const type = (element, value) => fireEvent.input(element, { target: { value } });
const calls = (name) => invokeCommand.mock.calls.filter(([cmd]) => cmd === name).map(([, args]) => args);
const totals = () => Object.fromEntries([...modal().querySelectorAll('.document-totals dt')]
  .map((dt) => [dt.textContent, dt.nextElementSibling.textContent]));

async function addLine(index, article, quantite, prix) {
  fireEvent.click(screen.getByText('Ajouter une ligne'));
  const select = screen.getByLabelText(`Article ligne ${index}`);
  fireEvent.change(select, { target: { value: String(article) } });
  type(screen.getByLabelText(`Quantité ligne ${index}`), quantite);
  type(screen.getByLabelText(`Prix ligne ${index}`), prix);
}

async function openPurchaseDialog() {
  render(<Achats />);
  await waitFor(() => expect(screen.queryByText('Chargement...')).toBeNull());
  fireEvent.click(screen.getByText('Nouvel achat'));
  await waitFor(() => expect(screen.getByText('Ajouter une ligne')).not.toBeNull());
  await screen.findByRole('option', { name: 'Fournisseur B' });
}

describe('"Nouvel achat" with lines', () => {
  it('shows the totals as the core computes them and sends a detailed purchase', async () => {
    await openPurchaseDialog();
    fireEvent.change(control('Fournisseur'), { target: { value: 'Fournisseur B' } });
    type(control('Référence'), 'F-001');
    type(control('Date'), '2025-01-05');
    await addLine(1, 1, '300', '10000');
    await addLine(2, 3, '200', '5000');
    expect(control('TVA (%)').value).toBe('18');
    expect(totals()).toEqual({ 'Total HT': formatAmount(4000000), 'TVA (18 %)': formatAmount(720000), 'Total TTC': formatAmount(4720000) });
    expect(control('Montant (FCFA)').value).toBe('4720000');
    fireEvent.click(screen.getByText('Enregistrer'));
    await waitFor(() => expect(modal()).toBeNull());
    expect(calls('add_achat_detaille')).toEqual([{ achat: {
      fournisseur: 'Fournisseur B', date: '2025-01-05', reference: 'F-001', description: '', taux_tva: 18,
      lignes: [{ article: 1, quantite: 300, prix_unitaire: 10000 }, { article: 3, quantite: 200, prix_unitaire: 5000 }],
    } }]);
    expect(calls('add_achat')).toEqual([]);
    await waitFor(() => expect(screen.getByText('F-001')).not.toBeNull());
  });

  it('accepts a TVA of 0 and refuses a bad line or a taken reference, fields kept', async () => {
    await openPurchaseDialog();
    fireEvent.change(control('Fournisseur'), { target: { value: 'Fournisseur A' } });
    type(control('Référence'), 'ACH-001');
    await addLine(1, 2, '0', '150');
    fireEvent.click(screen.getByText('Enregistrer'));
    expect((await screen.findByRole('alert')).textContent).toBe('Ligne 1 : la quantité doit être un entier positif.');
    expect(calls('add_achat_detaille')).toEqual([]);
    type(screen.getByLabelText('Quantité ligne 1'), '3');
    // An unreadable price is named under it and the totals are not shown without it.
    type(screen.getByLabelText('Prix ligne 1'), '150,5');
    expect(screen.getByLabelText('Prix ligne 1').parentElement.querySelector('.field-error').textContent)
      .toBe('Montant (Prix unitaire, ligne 1) : un nombre entier de francs est attendu.');
    expect(Object.values(totals())).toEqual(Array(3).fill('Indisponible : montant illisible'));
    expect(control('Montant (FCFA)').value).toBe('Indisponible : montant illisible');
    type(screen.getByLabelText('Prix ligne 1'), '150 FCFA');
    expect(screen.getByLabelText('Prix ligne 1').parentElement.querySelector('.field-error')).toBeNull();
    type(control('TVA (%)'), '0');
    expect(totals()).toEqual({ 'Total HT': formatAmount(450), 'TVA (0 %)': formatAmount(0), 'Total TTC': formatAmount(450) });
    fireEvent.click(screen.getByText('Enregistrer'));
    expect((await screen.findByRole('alert')).textContent).toBe("La référence d'achat ACH-001 existe déjà.");
    expect(control('Référence').value).toBe('ACH-001');
    expect(screen.getByLabelText('Quantité ligne 1').value).toBe('3');
  });
});

describe('"Voir" on a detailed purchase', () => {
  async function viewNewPurchase() {
    await core.invoke('add_achat_detaille', { achat: { date: '2025-01-05', fournisseur: 'Fournisseur A', reference: 'F-001',
      taux_tva: 18, lignes: [{ article: 1, quantite: 300, prix_unitaire: 10000 }] } });
    render(<Achats />);
    await waitFor(() => expect(screen.getByText('F-001')).not.toBeNull());
    fireEvent.click(screen.getAllByText('Voir')[3]);
    await waitFor(() => expect(modal().querySelector('.document-state')?.textContent).toBe('En attente'));
  }

  it('receives, then pays, showing each voucher number and the new state', async () => {
    await viewNewPurchase();
    expect(modal().querySelector('.lines-table tbody tr').textContent).toContain('ART-001 Cahier 100 pages');
    expect(screen.queryByText('Payer')).toBeNull();
    fireEvent.click(screen.getByText('Recevoir'));
    await waitFor(() => expect(modal().querySelector('.document-state').textContent).toBe('Reçu'));
    expect(modal().querySelector('.voucher-number').textContent).toBe('AC-2025-0001');
    expect(core.tables.articles[0].quantite).toBe(450);
    expect(screen.queryByText('Recevoir')).toBeNull();
    fireEvent.click(screen.getByText('Payer'));
    expect(control('Montant (FCFA)').value).toBe('3540000');
    fireEvent.change(control('Moyen'), { target: { value: 'caisse' } });
    type(control('Date du règlement'), '2025-01-15');
    fireEvent.click(within(modal().querySelector('.settlement-form')).getByText('Payer'));
    await waitFor(() => expect(modal().querySelector('.document-state').textContent).toBe('Payé'));
    expect(calls('payer_achat')).toEqual([{ id: 4, moyen: 'caisse', date: '2025-01-15', montant: 3540000 }]);
    expect(modal().textContent).toContain('CA-2025-0001');
    await waitFor(() => expect(screen.getAllByText('Payé').length).toBeGreaterThan(1));
  });

  it('returns part, keeps the fields on a refusal, then the rest', async () => {
    await viewNewPurchase();
    fireEvent.click(screen.getByText('Recevoir'));
    await waitFor(() => expect(modal().querySelector('.document-state').textContent).toBe('Reçu'));
    fireEvent.click(screen.getByText('Retourner'));
    const quantity = () => screen.getByLabelText('Quantité à retourner ligne 1');
    expect(quantity().value).toBe('');
    expect([...modal().querySelectorAll('.return-form .document-actions button')].map((b) => b.textContent))
      .toEqual(['Annuler', 'Enregistrer le retour']);
    type(control('Date du retour'), '2025-01-08');
    type(quantity(), '301');
    fireEvent.click(screen.getByText('Enregistrer le retour'));
    expect((await within(modal()).findByRole('alert')).textContent)
      .toBe("Ligne 1 : il ne reste que 300 unité(s) de ART-001 Cahier 100 pages à retourner sur l'achat F-001, 301 demandée(s).");
    expect(quantity().value).toBe('301');
    expect(control('Date du retour').value).toBe('2025-01-08');
    type(quantity(), '100');
    expect(modal().querySelector('.return-total').textContent).toContain(formatAmount(1000000));
    fireEvent.click(screen.getByText('Enregistrer le retour'));
    await waitFor(() => expect(modal().querySelector('.purchase-returns')).not.toBeNull());
    expect(calls('retourner_achat')).toEqual([
      { id: 4, date: '2025-01-08', lignes: [{ article: 1, quantite: 301 }] },
      { id: 4, date: '2025-01-08', lignes: [{ article: 1, quantite: 100 }] },
    ]);
    expect(modal().querySelector('.purchase-returns').textContent).toContain('AC-2025-0002');
    expect(modal().querySelector('.document-state').textContent).toBe('Reçu');
    expect(core.tables.articles[0].quantite).toBe(350);
    // The rest: the form opens empty again, the 200 left shown beside it.
    fireEvent.click(screen.getByText('Retourner'));
    expect(quantity().value).toBe('');
    expect(quantity().closest('tr').cells[1].textContent).toBe('200');
    type(quantity(), '200');
    fireEvent.click(screen.getByText('Enregistrer le retour'));
    await waitFor(() => expect(modal().querySelector('.document-state').textContent).toBe('Retourné'));
    expect(screen.queryByText('Retourner')).toBeNull();
    expect(screen.queryByText('Payer')).toBeNull();
  });

  it('says so when a paid purchase leaves a credit with the supplier', async () => {
    await viewNewPurchase();
    fireEvent.click(screen.getByText('Recevoir'));
    await waitFor(() => expect(screen.getByText('Payer')).not.toBeNull());
    fireEvent.click(screen.getByText('Payer'));
    fireEvent.click(within(modal().querySelector('.settlement-form')).getByText('Payer'));
    await waitFor(() => expect(modal().querySelector('.document-state').textContent).toBe('Payé'));
    fireEvent.click(screen.getByText('Retourner'));
    type(screen.getByLabelText('Quantité à retourner ligne 1'), '10');
    fireEvent.click(screen.getByText('Enregistrer le retour'));
    expect((await within(modal()).findByRole('status')).textContent).toContain('avoir de 118000 FCFA');
    expect(modal().querySelector('.purchase-returns').textContent).toContain('Avoir du fournisseur');
  });

  it('cancels a pending purchase, and shows a refusal in French', async () => {
    await viewNewPurchase();
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'annuler_achat'
      ? Promise.reject('Base de données verrouillée.') : core.invoke(cmd, args)));
    fireEvent.click(screen.getByText("Annuler l'achat"));
    expect((await within(modal()).findByRole('alert')).textContent).toBe('Base de données verrouillée.');
    invokeCommand.mockImplementation(core.invoke);
    fireEvent.click(screen.getByText("Annuler l'achat"));
    await waitFor(() => expect(modal().querySelector('.document-state').textContent).toBe('Annulé'));
    expect(screen.queryByText('Recevoir')).toBeNull();
  });
});

async function renderStock() {
  render(<Stock />);
  await waitFor(() => expect(document.querySelector('.valuation-table tbody tr')).not.toBeNull());
}

describe('stock page: exits, sales, movements, count', () => {
  it('lists the articles under their threshold and each value at its CMUP', async () => {
    await renderStock();
    expect([...document.querySelectorAll('.stock-alerts li')].map((li) => li.textContent)).toEqual([
      'ART-002 Stylo bleu : 30 en stock pour un seuil de 100',
      'ART-004 Agrafeuse : 15 en stock pour un seuil de 25',
    ]);
    const row = [...document.querySelectorAll('.valuation-table tbody tr')][2];
    expect([...row.cells].slice(0, 5).map((td) => td.textContent))
      .toEqual(['ART-003', 'Ramette papier A4', '80', formatAmount(3500), formatAmount(280000)]);
    expect(document.querySelector('.valuation-table tfoot').textContent).toContain(formatAmount(397000));
  });

  it('records a sale from "Sortie de stock", refuses to validate beyond the stock naming the article, then validates, collects and prints', async () => {
    await renderStock();
    fireEvent.click(screen.getByText('Sortie de stock'));
    expect([...control('Motif').options].map((o) => o.value)).toEqual(['Vente', 'Consommation', 'Perte']);
    await screen.findByRole('option', { name: 'Client Kone' });
    fireEvent.change(control('Client'), { target: { value: 'Client Kone' } });
    type(control('Date'), '2025-01-10');
    await addLine(1, 2, '40', '300');
    fireEvent.click(screen.getByText('Enregistrer'));
    await waitFor(() => expect(modal()).toBeNull());
    expect(calls('add_vente')[0].vente).toEqual({ date: '2025-01-10', client: 'Client Kone', taux_tva: 18,
      lignes: [{ article: 2, quantite: 40, prix_unitaire: 300 }] });
    const sales = () => document.querySelector('.sales-table');
    await waitFor(() => expect(within(sales()).getAllByText('Brouillon')).toHaveLength(2));
    fireEvent.click(within(sales()).getByText('Valider'));
    expect((await screen.findByRole('alert')).textContent)
      .toBe("Stock insuffisant pour l'article ART-002 Stylo bleu : 30 disponible(s), 40 demandé(s).");
    expect(core.tables.articles[1].quantite).toBe(30);

    core.tables.articles[1].quantite = 50;
    fireEvent.click(within(sales()).getByText('Valider'));
    await waitFor(() => expect(within(sales()).getByText('FV-2025-0001')).not.toBeNull());
    expect(within(sales()).getByText('Validée')).not.toBeNull();
    await waitFor(() => expect(screen.getAllByText('10').length).toBeGreaterThan(0));

    fireEvent.click(within(sales()).getByText('Encaisser'));
    expect(within(document.querySelector('.sales-card')).getByDisplayValue(String(14160))).not.toBeNull();
    fireEvent.click(within(sales().parentElement.querySelector('.settlement-form')).getByText('Encaisser'));
    await waitFor(() => expect(within(sales()).getByText('Encaissée')).not.toBeNull());

    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    fireEvent.click(within(sales()).getByText('Facture'));
    const invoice = document.querySelector('.invoice-print');
    expect(invoice.querySelector('h3').textContent).toBe('Facture FV-2025-0001');
    expect(invoice.textContent).toContain('Client Kone');
    // The company and the client by their identities, not an internal account.
    await waitFor(() => expect(invoice.textContent).toContain('Avenue Bourguiba, Dakar'));
    expect(invoice.querySelector('.invoice-company').textContent).toContain('Quincaillerie Ndiaye');
    expect(invoice.textContent).not.toContain('4111001');
    expect(invoice.textContent).toContain(formatAmount(14160));
    fireEvent.click(screen.getByText('Imprimer'));
    expect(print).toHaveBeenCalledTimes(1);
  });

  it('exports a validated sale\'s invoice as PDF from the sales list: the path, nothing on cancel, a refusal', async () => {
    const draft = await core.invoke('add_vente', { vente: { date: '2025-01-10', client: 'Client Kone',
      lignes: [{ article: 2, quantite: 1, prix_unitaire: 300 }] } });
    await core.invoke('valider_vente', { id: draft.vente.id });
    await core.invoke('add_vente', { vente: { date: '2025-01-11', client: 'Client Kone', lignes: [{ article: 2, quantite: 1, prix_unitaire: 300 }] } });
    await renderStock();
    const sales = () => document.querySelector('.sales-table');
    await waitFor(() => expect(within(sales()).getByText('FV-2025-0001')).not.toBeNull());
    // Only the validated sale offers its PDF.
    expect(within(sales()).getAllByText('PDF')).toHaveLength(1);
    fireEvent.click(within(sales()).getByText('PDF'));
    // « Export en cours… » first, while the core writes the file.
    await waitFor(() => expect(screen.getByRole('status').textContent)
      .toBe('Facture FV-2025-0001 enregistrée : /home/user/facture-FV-2025-0001.pdf'));
    expect(calls('exporter_facture')).toEqual([{ id: draft.vente.id }]);
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'exporter_facture' ? Promise.resolve(null) : core.invoke(cmd, args)));
    fireEvent.click(within(sales()).getByText('PDF'));
    await waitFor(() => expect(screen.queryByRole('status')).toBeNull());
    invokeCommand.mockImplementation((cmd, args) => (cmd === 'exporter_facture'
      ? Promise.reject("Impossible d'écrire le fichier /x.pdf.") : core.invoke(cmd, args)));
    fireEvent.click(within(sales()).getByText('PDF'));
    expect((await screen.findByRole('alert')).textContent).toBe("Impossible d'écrire le fichier /x.pdf.");
  });

  it('records a consumption as an exit through ajuster_stock and shows it in the movements', async () => {
    await renderStock();
    fireEvent.click(screen.getByText('Sortie de stock'));
    fireEvent.change(control('Motif'), { target: { value: 'Consommation' } });
    fireEvent.click(screen.getByText('Enregistrer'));
    expect((await screen.findByRole('alert')).textContent).toBe('Choisissez un article.');
    fireEvent.change(control('Article'), { target: { value: '3' } });
    type(control('Quantité'), '5');
    type(control('Date'), '2025-01-12');
    fireEvent.click(screen.getByText('Enregistrer'));
    await waitFor(() => expect(modal()).toBeNull());
    expect(calls('ajuster_stock')).toEqual([{ article: 3, quantite: -5, motif: 'Consommation', date: '2025-01-12' }]);
    await waitFor(() => expect(document.querySelectorAll('.valuation-table tbody tr')[2].cells[2].textContent).toBe('75'));
    fireEvent.click(document.querySelectorAll('.valuation-table tbody tr')[2].querySelector('button'));
    await waitFor(() => expect(modal().querySelector('.movements-table tbody tr')).not.toBeNull());
    expect([...modal().querySelector('.movements-table tbody tr').cells].map((td) => td.textContent))
      .toEqual(['12/01/2025', 'Sortie', '5', formatAmount(3500), formatAmount(3500), 'Consommation', 'Consommation']);
  });

  it('sends the inventory sheet with every article counted', async () => {
    await renderStock();
    fireEvent.click(screen.getByText('Inventaire'));
    type(control("Date de l'inventaire"), '2025-01-31');
    type(screen.getByLabelText('Compté ART-001'), '140');
    type(screen.getByLabelText('Compté ART-004'), '-1');
    fireEvent.click(screen.getByText('Enregistrer'));
    expect((await screen.findByRole('alert')).textContent).toBe('ART-004 : la quantité comptée doit être un entier positif ou nul.');
    type(screen.getByLabelText('Compté ART-004'), '15');
    fireEvent.click(screen.getByText('Enregistrer'));
    await waitFor(() => expect(modal()).toBeNull());
    expect(calls('enregistrer_inventaire')).toEqual([{ date: '2025-01-31', comptages: [
      { article: 1, quantite: 140 }, { article: 2, quantite: 30 }, { article: 3, quantite: 80 }, { article: 4, quantite: 15 },
    ] }]);
    await waitFor(() => expect(document.querySelector('.table tbody tr').cells[3].textContent).toBe('140'));
  });
});
