// The year-end closing (clôture de l'exercice): the books write the
// à-nouveaux voucher of the next year and close the year for good.
#pragma once

#include <functional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace ledger {

// {exercice} -> {exercice, resultat, piece: "AN-<N+1>-0001" | null}.
//
// Refused, with a French sentence and nothing written, when the exercice is
// already closed, an earlier exercice with lines is still open, a draft
// remains in the exercice, its validated lines do not balance, or its daily
// fold (soldes_jour) is not the sum of its validated lines. Otherwise,
// in one transaction and under the chain's lock (validations wait, then meet
// the closed year): the à-nouveaux voucher of 1 January N+1 (journal AN,
// validated) carries every balance of classes 1 to 5 and the result of N to
// 131 (bénéfice, credit) or 139 (perte, debit); the result, the net of
// classes 6, 7 and 8 (the Compte de résultat's XI), is recorded
// (resultats_exercice) and the exercice is closed for good (exercices_clos),
// after which no voucher can be added to or validated in it. The figures
// are summed by SQL over the exercice's validated lines.
Result<Json> cloturer_exercice(store::Session& db, const Json& args);

// Why the rest of the books keep `year` from closing ("" when nothing
// does): the documents of trade that are not finished, for instance.
using ClosingCheck = std::function<Result<std::string>(store::Session& db, int year)>;

// The closing above, refused too with what `check` answers. The check runs
// inside the closing's transaction, after the books' own refusals.
Result<Json> cloturer_exercice(store::Session& db, const Json& args, const ClosingCheck& check);

}  // namespace ledger
