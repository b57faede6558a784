/*
 * Folds a period's totals per account into the dashboard's two signed figures. Both use one
 * template that keeps only the accounts a predicate accepts, matched by the leading characters of
 * the account text.
 */
#include "overview/books_figures.h"

#include <string_view>

#include "reports/checked_sum.h"

namespace overview {

namespace {

// Σ (crédit − débit) when `credit_side`, else Σ (débit − crédit), over the
// accounts that `counts` accepts.
template <class Counts>
Result<core::Fcfa> net_of(const reports::AccountTotals& totals, bool credit_side, Counts counts) {
  // Starts at zero francs. Each difference and each running sum goes through the reports' checked
  // arithmetic, and the first out-of-range result is returned as the failure.
  core::Fcfa total;
  for (const auto& [compte, movement] : totals) {
    if (!counts(std::string_view(compte))) continue;
    auto net = credit_side ? reports::subtract(movement.credit, movement.debit)
                           : reports::subtract(movement.debit, movement.credit);
    if (!net) return net.failure();
    auto sum = reports::add(total, *net);
    if (!sum) return sum.failure();
    total = *sum;
  }
  return total;
}

}  // namespace

Result<core::Fcfa> chiffre_affaires(const reports::AccountTotals& totals) {
  return net_of(totals, true, [](std::string_view compte) { return compte.starts_with("70"); });
}

Result<core::Fcfa> achats(const reports::AccountTotals& totals) {
  return net_of(totals, false, [](std::string_view compte) {
    // The prefix test is on text, so "609" counts and "6031" is left out, along with every other
    // account that begins "603".
    return compte.starts_with("60") && !compte.starts_with("603");
  });
}

}  // namespace overview
