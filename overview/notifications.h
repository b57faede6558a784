// What in the books waits for the user, for the header's bell.
#pragma once

#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace overview {

// notifications: {date?} -> [entry], each entry present only when there is
// something to do, in this order:
//   {genre: "brouillards", nombre}: vouchers still in draft (any date);
//   {genre: "stock_bas", nombre}: articles below their threshold;
//   {genre: "exercice_a_cloturer", annee}: one per year that ended before
//     the year of `date` (default `today`), holds vouchers and is not
//     closed, oldest first.
// The update and the backups are known to the page, not to the books.
// Refuses a malformed date; a read failure is the store's text after
// "Impossible de lire le journal : ".
Result<Json> notifications(store::Session& db, const Json& args, std::string_view today);

}  // namespace overview
