// The year-end closing (clôture de l'exercice).
#pragma once

#include <sqlite3.h>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace reports {

// {exercice} -> {exercice, resultat, piece: "AN-<N+1>-0001" | null}.
//
// Refused, with a French sentence and nothing written, when the exercice is
// already closed, an earlier exercice with lines is still open, a draft
// remains in the exercice, its validated lines do not balance, or its daily
// fold (soldes_jour) is not the sum of its validated lines. Otherwise,
// in one transaction: the à-nouveaux voucher of 1 January N+1 (journal AN,
// validated) carries every balance of classes 1 to 5 and the result of N to
// 131 (bénéfice, credit) or 139 (perte, debit); the result is recorded
// (resultats_exercice) and the exercice is closed for good (exercices_clos),
// after which no voucher can be added to or validated in it.
Result<Json> cloturer_exercice(sqlite3* db, const Json& args);

// The same on any engine (see report_commands.h for why it is not an
// overload).
namespace any_engine {
Result<Json> cloturer_exercice(store::Session& db, const Json& args);
}  // namespace any_engine

}  // namespace reports
