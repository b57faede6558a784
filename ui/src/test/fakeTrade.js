// A stand-in for the core's trade commands, for page tests: purchases with
// lines, sales, movements and CMUP over the fake core's tables, with the
// core's states, voucher numbers and French refusals (the rules themselves
// are tested in the core).
import { documentTotals } from '../trade/documentTotals.js';

/**
 * Takes the fake core's `tables` ({ articles, achats, ... }); returns
 * { handlers: { command: (args) => answer }, state } where a handler throws
 * the core's refusal text.
 */
export function createFakeTrade(tables) {
  const state = { details: {}, ventes: [], mouvements: [], cmup: {}, numbers: {},
    categories: ['Fournitures', 'Papeterie', 'Accessoires'] };
  const number = (journal, date) => {
    const key = `${journal}-${date.slice(0, 4)}`;
    state.numbers[key] = (state.numbers[key] ?? 0) + 1;
    return `${key}-${String(state.numbers[key]).padStart(4, '0')}`;
  };
  const article = (id) => tables.articles.find((a) => a.id === id || a.code === id);
  const cmupOf = (a) => state.cmup[a.id] ?? Math.round(a.prix_unitaire);
  const move = (a, sens, quantite, cout, motif, document, date) => {
    if (sens === 'entree') {
      state.cmup[a.id] = a.quantite > 0 ? Math.round((a.quantite * cmupOf(a) + quantite * cout) / (a.quantite + quantite)) : cout;
      a.quantite += quantite;
    } else {
      if (a.quantite < quantite) {
        throw `Stock insuffisant pour l'article ${a.code} ${a.nom} : ${a.quantite} disponible(s), ${quantite} demandé(s).`;
      }
      a.quantite -= quantite;
    }
    const m = { id: state.mouvements.length + 1, date, article: a.id, code: a.code, nom: a.nom, sens, quantite,
      cout_unitaire: cout, cmup_apres: cmupOf(a), motif, document };
    state.mouvements.push(m);
    return m;
  };
  const withLines = (lignes) => lignes.map((l) => {
    const a = article(l.article);
    if (!a) throw `Ligne 1 : Article introuvable : ${l.article}.`;
    return { ...l, code: a.code, nom: a.nom, montant: l.quantite * l.prix_unitaire };
  });
  const purchase = (row) => ({ ...row, ...state.details[row.id] });
  const findPurchase = (id) => {
    const row = tables.achats.find((a) => a.id === id);
    if (!row || !state.details[id]) throw `Achat détaillé introuvable : ${id}.`;
    return row;
  };
  const findSale = (id) => {
    const sale = state.ventes.find((v) => v.id === id);
    if (!sale) throw `Vente introuvable : ${id}.`;
    return sale;
  };
  const settle = (doc, { moyen, date, montant }, kind) => {
    const amount = montant ?? doc.reste;
    if (amount > doc.reste) throw `Le montant dépasse le reste à régler (${doc.reste} FCFA).`;
    const numero = number(moyen === 'banque' ? 'BQ' : 'CA', date);
    doc.reglements.push({ date, moyen, montant: amount, numero });
    doc.reste -= amount;
    doc[kind] = (doc[kind] ?? 0) + amount;
    return numero;
  };
  const handlers = {
    add_achat_detaille: ({ achat }) => {
      if (tables.achats.some((a) => a.reference === achat.reference)) throw `La référence d'achat ${achat.reference} existe déjà.`;
      const lignes = withLines(achat.lignes);
      const t = documentTotals(achat.lignes, achat.taux_tva ?? 18);
      const id = tables.achats.length + 1;
      tables.achats.push({ id, date: achat.date, fournisseur: achat.fournisseur, reference: achat.reference, montant: t.ttc, statut: 'En attente' });
      state.details[id] = { description: achat.description ?? '', taux_tva: achat.taux_tva ?? 18, total_ht: t.ht, total_tva: t.tva,
        total_ttc: t.ttc, regle: 0, reste: t.ttc, compte_fournisseur: '4011001', piece_reception: null, lignes, reglements: [] };
      return { achat: purchase(tables.achats[id - 1]), numero: null };
    },
    recevoir_achat: ({ id }) => {
      const row = findPurchase(id);
      if (row.statut !== 'En attente') throw `L'achat ${row.reference} est « ${row.statut} » : seul un achat « En attente » peut être reçu.`;
      state.details[id].lignes.forEach((l) => move(article(l.article), 'entree', l.quantite, l.prix_unitaire, 'Achat', row.reference, row.date));
      row.statut = 'Reçu';
      const numero = number('AC', row.date);
      state.details[id].piece_reception = numero;
      return { achat: purchase(row), numero };
    },
    payer_achat: (args) => {
      const row = findPurchase(args.id);
      if (row.statut !== 'Reçu') throw `L'achat ${row.reference} est « ${row.statut} » : seul un achat « Reçu » peut être payé.`;
      const numero = settle(state.details[args.id], args, 'regle');
      if (state.details[args.id].reste === 0) row.statut = 'Payé';
      return { achat: purchase(row), numero };
    },
    retourner_achat: ({ id, date, lignes }) => {
      const row = findPurchase(id);
      if (row.statut !== 'Reçu' && row.statut !== 'Payé') {
        throw `L'achat ${row.reference} est « ${row.statut} » : seul un achat « Reçu » ou « Payé » peut être retourné.`;
      }
      const d = state.details[id];
      let ht = 0;
      lignes.forEach(({ article: ref, quantite }, index) => {
        const line = d.lignes.find((l) => l.article === ref);
        const left = line.quantite - (line.retourne ?? 0);
        if (quantite > left) {
          throw `Ligne ${index + 1} : il ne reste que ${left} unité(s) de ${line.code} ${line.nom} à retourner sur l'achat ${row.reference}, ${quantite} demandée(s).`;
        }
        move(article(ref), 'sortie', quantite, line.prix_unitaire, 'Retour fournisseur', row.reference, date);
        line.retourne = (line.retourne ?? 0) + quantite;
        ht += quantite * line.prix_unitaire;
      });
      const t = documentTotals([{ quantite: 1, prix_unitaire: ht }], d.taux_tva);
      const numero = number('AC', date);
      d.retours = [...(d.retours ?? []), { id: (d.retours?.length ?? 0) + 1, date, total_ht: t.ht, total_tva: t.tva, total_ttc: t.ttc, numero }];
      d.retourne = (d.retourne ?? 0) + t.ttc;
      d.avoir_fournisseur = Math.max(0, d.regle + d.retourne - d.total_ttc);
      d.reste = Math.max(0, d.total_ttc - d.retourne - d.regle);
      if (d.lignes.every((l) => l.retourne === l.quantite)) row.statut = 'Retourné';
      const avis = d.avoir_fournisseur > 0
        ? `Achat déjà réglé : le fournisseur vous doit un avoir de ${d.avoir_fournisseur} FCFA (compte 4011001 au débit).` : null;
      return { achat: purchase(row), numero, avis };
    },
    annuler_achat: ({ id }) => {
      const row = findPurchase(id);
      if (row.statut !== 'En attente') throw `L'achat ${row.reference} est « ${row.statut} » : seul un achat « En attente » peut être annulé.`;
      row.statut = 'Annulé';
      return { achat: purchase(row), numero: null };
    },
    get_achats_detailles: ({ id }) => tables.achats.filter((a) => state.details[a.id] && (id === undefined || a.id === id)).map(purchase),
    add_vente: ({ vente }) => {
      const t = documentTotals(vente.lignes, vente.taux_tva ?? 18);
      const sale = { id: state.ventes.length + 1, numero: null, date: vente.date, client: vente.client, compte_client: '4111001',
        taux_tva: vente.taux_tva ?? 18, total_ht: t.ht, total_tva: t.tva, total_ttc: t.ttc, etat: 'Brouillon', encaisse: 0,
        reste: t.ttc, piece: null, lignes: withLines(vente.lignes), reglements: [] };
      state.ventes.push(sale);
      return { vente: sale, numero: null };
    },
    valider_vente: ({ id }) => {
      const sale = findSale(id);
      const before = tables.articles.map((a) => a.quantite);
      try {
        sale.lignes.forEach((l) => move(article(l.article), 'sortie', l.quantite, cmupOf(article(l.article)), 'Vente', 'FV', sale.date));
      } catch (refusal) {
        tables.articles.forEach((a, i) => { a.quantite = before[i]; });
        throw refusal;
      }
      sale.numero = number('FV', sale.date);
      sale.piece = number('VT', sale.date);
      sale.etat = 'Validée';
      return { vente: sale, numero: sale.piece };
    },
    encaisser_vente: (args) => {
      const sale = findSale(args.id);
      const numero = settle(sale, args, 'encaisse');
      if (sale.reste === 0) sale.etat = 'Encaissée';
      return { vente: sale, numero };
    },
    get_ventes: () => state.ventes,
    exporter_facture: ({ id }) => {
      const sale = findSale(id);
      if (!sale.numero) throw `La vente n° ${id} est un brouillon : seule une vente validée a une facture.`;
      return `/home/user/facture-${sale.numero}.pdf`;
    },
    get_mouvements: ({ article: id }) => state.mouvements.filter((m) => id === undefined || m.article === id),
    get_categories: () => [...state.categories].sort().map((nom, i) => ({ id: i + 1, nom,
      articles: tables.articles.filter((a) => a.categorie === nom).length })),
    add_categorie: ({ nom }) => {
      if (state.categories.includes(nom.trim())) throw `La catégorie « ${nom.trim()} » existe déjà.`;
      state.categories.push(nom.trim());
      return { id: state.categories.length, nom: nom.trim(), articles: 0 };
    },
    get_stock_valorise: () => tables.articles.map((a) => ({ article: a.id, code: a.code, nom: a.nom, quantite: a.quantite,
      seuil_min: a.seuil_min, cmup: cmupOf(a), valeur: a.quantite * cmupOf(a) })),
    ajuster_stock: ({ article: id, quantite, motif, date }) => {
      const a = article(id);
      const m = move(a, quantite > 0 ? 'entree' : 'sortie', Math.abs(quantite), cmupOf(a), motif, motif, date);
      return { mouvement: m, numero: null };
    },
    enregistrer_inventaire: ({ date, comptages }) => {
      const before = tables.articles.reduce((sum, a) => sum + a.quantite * cmupOf(a), 0);
      comptages.forEach(({ article: id, quantite }) => {
        const a = article(id);
        if (quantite !== a.quantite) move(a, quantite > a.quantite ? 'entree' : 'sortie', Math.abs(quantite - a.quantite), cmupOf(a), 'Inventaire', `INV-${date}`, date);
      });
      const valeur = tables.articles.reduce((sum, a) => sum + a.quantite * cmupOf(a), 0);
      return { inventaire: { date, valeur, variation: valeur - before }, numero: valeur === before ? null : number('OD', date) };
    },
  };
  return { handlers, state };
}
