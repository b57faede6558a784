// The dashboard's figures as folds over a period's account totals
// (reports/amounts.h), so that they agree with the balance and the
// Compte de résultat of the same period to the franc.
#pragma once

#include "core/money.h"
#include "core/result.h"
#include "reports/amounts.h"

namespace overview {

// Chiffre d'affaires: crédit − débit of the 70x accounts, so sales returns
// and rebates (debits of 70x, and 709 "Rabais, remises et ristournes
// accordés") come off the sales. Refuses a total beyond the books' range.
Result<core::Fcfa> chiffre_affaires(const reports::AccountTotals& totals);

// Achats: débit − crédit of the 60x accounts except 603x (variation des
// stocks, a count rather than a purchase), so 609 (rabais obtenus) and
// purchase returns come off. Refuses a total beyond the books' range.
Result<core::Fcfa> achats(const reports::AccountTotals& totals);

}  // namespace overview
