// The report commands: each takes a session (store/session.h), on either
// engine, and the call's argument object, and answers with JSON or one
// French sentence. Every figure is summed by the database, every further
// sum checked (a total beyond the books' range is refused, never wrapped);
// shapes: README, "Page API".
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace reports {

// {du, au, brouillard?} -> {comptes: [{compte, intitule, debit, credit,
// solde_debiteur, solde_crediteur, ouverture_debiteur, ouverture_crediteur,
// cloture_debiteur, cloture_crediteur}], totaux: {...}, equilibree}
//
// The six columns accountants read: the opening balance (the lines from
// 1 January of du's year to the day before du, as the grand livre's opening
// balance), the period's movements (debit, credit; solde_* is their net),
// and the closing balance, opening plus movements. An account with an
// opening balance and no movement is listed too.
Result<Json> get_balance(store::Session& db, const Json& args);

// {exercice, du?, au?, brouillard?} -> [{code, libelle, total, montant,
// montant_precedent}] for TA ... XI; du/au default to the whole exercice.
Result<Json> get_compte_resultat(store::Session& db, const Json& args);

// {exercice, au?, brouillard?} -> {actif: [{code, libelle, total, brut,
// amortissements, net, net_precedent}], passif: [{code, libelle, total,
// montant, montant_precedent}], equilibre, cloture}
Result<Json> get_bilan(store::Session& db, const Json& args);

// {du, au, compte?, apres?, limite?, brouillard?} -> {comptes: [{compte,
// intitule, solde_ouverture, lignes: [{date, piece, libelle, debit, credit,
// solde}], solde_cloture}], suivant} (grand_livre.cpp)
Result<Json> get_grand_livre(store::Session& db, const Json& args);

// {} -> {articles: [{code, nom, categorie, quantite, prix_unitaire, valeur}],
// total_quantite, total_valeur}
Result<Json> get_etat_stocks(store::Session& db, const Json& args);

// {du, au} -> {achats: [{date, reference, fournisseur, statut, montant}], total}
Result<Json> get_journal_achats(store::Session& db, const Json& args);

}  // namespace reports
