// What the journal's check (command verifier_journal) found, as French
// sentences for the page: the chain, the validated vouchers' balance, the
// daily fold, the numbering, the chain's anchored end and, when the trade
// check answers, the stock.
import { formatAmount, formatDate } from '../format/format.js';

function plural(n, one, many) {
  return `${n} ${n <= 1 ? one : many}`;
}

function foldSentence(e) {
  return `Soldes journaliers du ${formatDate(e.date)}, compte ${e.compte} : débit ${formatAmount(e.debit_soldes)} `
    + `et crédit ${formatAmount(e.credit_soldes)}, alors que les écritures validées donnent `
    + `${formatAmount(e.debit_lignes)} et ${formatAmount(e.credit_lignes)}.`;
}

function numberingSentence(g) {
  const parts = [];
  if (g.manquants.length) parts.push(`numéros manquants : ${g.manquants.join(', ')}`);
  if (g.en_trop.length) parts.push(`numéros au-delà du compteur : ${g.en_trop.join(', ')}`);
  return `Numérotation du journal ${g.journal} ${g.annee} (dernier numéro donné : ${g.dernier}) : ${parts.join(' ; ')}.`;
}

/**
 * Reads the answer of verifier_journal. Returns { ok, summary, findings }:
 * `summary` is one sentence, `findings` one French sentence per problem
 * found (empty when the journal is whole). Fields the answer lacks are
 * taken as nothing found.
 */
export function checkFindings(check) {
  const findings = [];
  const a = check.premiere_alteration;
  if (a) findings.push(`Pièce ${a.numero} du ${formatDate(a.date)} : ${a.motif}.`);
  for (const p of check.pieces_desequilibrees ?? []) {
    if (p.etat !== 'validee') continue;
    findings.push(`Pièce validée ${p.piece} déséquilibrée : débit ${formatAmount(p.total_debit)}, `
      + `crédit ${formatAmount(p.total_credit)}.`);
  }
  for (const e of check.soldes_jour_ecarts ?? []) findings.push(foldSentence(e));
  for (const g of check.numerotation_ecarts ?? []) findings.push(numberingSentence(g));
  if (check.fin_de_chaine) findings.push(`Fin du journal : ${check.fin_de_chaine.motif}.`);
  const stocks = check.stocks_incoherents ?? [];
  if (stocks.length) {
    findings.push(`${plural(stocks.length, 'article dont', 'articles dont')} le stock ne correspond pas à ses mouvements.`);
  }
  const verified = plural(check.pieces_verifiees, 'pièce validée vérifiée', 'pièces validées vérifiées');
  const ok = check.ok && findings.length === 0;
  const summary = ok
    ? `Journal intègre : ${verified}.`
    : `Le journal a été modifié hors de Tamarel (${verified}) :`;
  return { ok, summary, findings };
}
