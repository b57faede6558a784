// Sales from stock: a draft ("Brouillon") until validated, then numbered
// FV-<year>-<NNNN> without gaps per year ("Validée"), then "Encaissée" once
// collected in full.
//
// Each function runs inside the caller's transaction (on PostgreSQL it first
// locks the sale's row and the articles it moves: trade/engine_sql.h) and answers
// {vente: <the sale>, numero: <voucher number or null>}.
#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"
#include "trade/vouchers.h"

namespace trade {

// Stores a draft sale {date, client, taux_tva?, lignes}.
Result<Json> add_sale(store::Session& db, const Json& vente);

// Validates it: stock exits at the CMUP (refused, naming the article, when
// the quantity is not there), its number, the VT voucher.
Result<Json> validate_sale(store::Session& db, std::int64_t id);

// Collects `montant` (all that remains when absent): the BQ or CA voucher.
Result<Json> collect_sale(store::Session& db, std::int64_t id, Moyen moyen, const std::string& date, const Json* montant);

// The sales dated from `du` to `au`, oldest first.
Result<Json> list_sales(store::Session& db, const std::string& du, const std::string& au);

}  // namespace trade
