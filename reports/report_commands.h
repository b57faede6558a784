// The report commands: each takes the connection of a held DbConnection
// lock and the call's argument object, and answers with JSON or one French
// sentence. Every figure is summed by SQLite; shapes: README, "Page API".
#pragma once

#include <sqlite3.h>

#include "core/json.h"
#include "core/result.h"

namespace reports {

// {du, au, brouillard?} -> {comptes: [{compte, intitule, debit, credit,
// solde_debiteur, solde_crediteur}], totaux: {...}, equilibree}
Result<Json> get_balance(sqlite3* db, const Json& args);

// {exercice, du?, au?, brouillard?} -> [{code, libelle, total, montant,
// montant_precedent}] for TA ... XI; du/au default to the whole exercice.
Result<Json> get_compte_resultat(sqlite3* db, const Json& args);

// {exercice, au?, brouillard?} -> {actif: [{code, libelle, total, brut,
// amortissements, net, net_precedent}], passif: [{code, libelle, total,
// montant, montant_precedent}], equilibre, cloture}
Result<Json> get_bilan(sqlite3* db, const Json& args);

// {du, au, compte?, apres?, limite?, brouillard?} -> {comptes: [{compte,
// intitule, solde_ouverture, lignes: [{date, piece, libelle, debit, credit,
// solde}], solde_cloture}], suivant}
Result<Json> get_grand_livre(sqlite3* db, const Json& args);

// {} -> {articles: [{code, nom, categorie, quantite, prix_unitaire, valeur}],
// total_quantite, total_valeur}
Result<Json> get_etat_stocks(sqlite3* db, const Json& args);

// {du, au} -> {achats: [{date, reference, fournisseur, statut, montant}], total}
Result<Json> get_journal_achats(sqlite3* db, const Json& args);

}  // namespace reports
