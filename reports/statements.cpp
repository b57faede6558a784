// Placing account totals on the statements' lines (see statements.h).
#include "reports/statements.h"

#include <map>

#include "reports/checked_sum.h"
#include "reports/layout.h"

namespace reports {
namespace {

using core::Fcfa;
using Figures = std::map<std::string_view, Fcfa, std::less<>>;

// figures[code] += amount, checked.
Result<void> add_to(Figures& figures, std::string_view code, Fcfa amount) {
  // A code not yet present starts at zero through the map's default entry; the figure is written
  // back only when the checked sum succeeds, so an overflow leaves it unchanged.
  auto sum = add(figures[code], amount);
  if (!sum) return sum.failure();
  figures[code] = *sum;
  return {};
}

// Evaluates a total's formula ("AE+AF-AG") over the figures computed so far.
Result<Fcfa> evaluate(std::string_view formula, const Figures& figures) {
  Fcfa sum;
  bool minus = false;
  std::size_t start = 0;
  // The loop runs one past the end so that the last term is taken too: for "AE+AF-AG", AE is added
  // at the '+', AF is added at the '-' (which sets minus), and AG is subtracted at the end.
  for (std::size_t i = 0; i <= formula.size(); ++i) {
    if (i < formula.size() && formula[i] != '+' && formula[i] != '-') continue;
    std::string_view term = formula.substr(start, i - start);
    // A term with no figure, because no account landed on that code or the total is not computed
    // yet, counts as zero.
    if (auto it = figures.find(term); it != figures.end()) {
      auto next = minus ? subtract(sum, it->second) : add(sum, it->second);
      if (!next) return next;
      sum = *next;
    }
    if (i < formula.size()) minus = formula[i] == '-';
    start = i + 1;
  }
  return sum;
}

// Fills the totals of `lines` in order, each from the lines above it.
Result<void> add_totals(std::span<const LineDef> lines, Figures& figures) {
  // Totals are filled top to bottom, so a formula only sees the lines and totals placed above it;
  // a reference to a later total reads zero.
  for (const LineDef& line : lines) {
    if (!line.total()) continue;
    auto total = evaluate(line.formula, figures);
    if (!total) return total.failure();
    figures[line.code] = *total;
  }
  return {};
}

Fcfa value_of(const Figures& figures, std::string_view code) {
  auto it = figures.find(code);
  return it == figures.end() ? Fcfa() : it->second;
}

// Crédit − débit of an account: its figure on the Compte de résultat and
// on the passif.
Result<Fcfa> credit_balance(const Movement& movement) { return subtract(movement.credit, movement.debit); }

bool is_result_class(std::string_view account) {
  const int cls = account_class(account);
  return cls >= 6 && cls <= 8;
}

}  // namespace

Result<std::vector<ResultatLine>> compte_resultat(const AccountTotals& totals) {
  Figures figures;
  for (const auto& [account, movement] : totals) {
    const ResultatRule* rule = find_resultat_rule(account);
    // An account needs both a rule and a class 6 to 8 to count. Its figure is crédit − débit, so a
    // charge comes out negative: debit 100 and credit 30 give −70.
    if (!rule || !is_result_class(account)) continue;
    auto amount = credit_balance(movement);
    if (!amount) return amount.failure();
    if (auto added = add_to(figures, rule->code, *amount); !added) return added.failure();
  }
  if (auto totalled = add_totals(resultat_lines(), figures); !totalled) return totalled.failure();
  std::vector<ResultatLine> out;
  for (const LineDef& line : resultat_lines()) {
    out.push_back({line.code, line.libelle, line.total(), value_of(figures, line.code)});
  }
  return out;
}

Result<Fcfa> net_result(const AccountTotals& totals) {
  Fcfa net;
  // Every class 6 to 8 account is summed here, whether or not a résultat rule places it.
  for (const auto& [account, movement] : totals) {
    if (!is_result_class(account)) continue;
    auto amount = credit_balance(movement);
    if (!amount) return amount;
    auto sum = add(net, *amount);
    if (!sum) return sum;
    net = *sum;
  }
  return net;
}

Result<Bilan> bilan(const AccountTotals& totals) {
  Figures brut, amort, passif;
  for (const auto& [account, movement] : totals) {
    const int cls = account_class(account);
    // Only classes 1 to 5 are placed, and only those with a bilan rule.
    if (cls < 1 || cls > 5) continue;
    const BilanRule* rule = find_bilan_rule(account);
    if (!rule) continue;
    auto solde = checked(movement.solde());
    if (!solde) return solde.failure();
    // The sign of the balance picks the rule's side; a zero balance takes the debit side.
    const Target& target = solde->is_negative() ? rule->credit : rule->debit;
    auto opposite = negate(*solde);
    if (!opposite) return opposite.failure();
    Result<void> placed;
    // Brut takes the balance as it is. Amortissements and passif take its opposite, so a credit
    // balance of −500 shows as 500 there.
    switch (target.column) {
      case Column::brut: placed = add_to(brut, target.code, *solde); break;
      case Column::amortissements: placed = add_to(amort, target.code, *opposite); break;
      case Column::passif: placed = add_to(passif, target.code, *opposite); break;
    }
    if (!placed) return placed.failure();
  }
  auto result = net_result(totals);
  if (!result) return result.failure();
  // CJ receives the net result of classes 6 to 8 on top of any account a rule placed there.
  if (auto added = add_to(passif, "CJ", *result); !added) return added.failure();

  // Brut and amortissements are totalled with the same actif formulas, so each actif line's net is
  // its brut minus its amortissements.
  for (auto [lines, figures] : {std::pair{actif_lines(), &brut}, std::pair{actif_lines(), &amort},
                                std::pair{passif_lines(), &passif}}) {
    if (auto totalled = add_totals(lines, *figures); !totalled) return totalled.failure();
  }
  Bilan out;
  for (const LineDef& line : actif_lines()) {
    const Fcfa b = value_of(brut, line.code), a = value_of(amort, line.code);
    auto net = subtract(b, a);
    if (!net) return net.failure();
    out.actif.push_back({line.code, line.libelle, line.total(), b, a, *net});
  }
  for (const LineDef& line : passif_lines()) {
    out.passif.push_back({line.code, line.libelle, line.total(), value_of(passif, line.code)});
  }
  return out;
}

// A linear search: the first line with the code wins, and an unknown code gives zero.
Fcfa montant(const std::vector<ResultatLine>& lines, std::string_view code) {
  for (const ResultatLine& line : lines) {
    if (line.code == code) return line.montant;
  }
  return Fcfa();
}

// Returns nullptr when no actif line carries the code.
const ActifLine* actif_line(const Bilan& bilan, std::string_view code) {
  for (const ActifLine& line : bilan.actif) {
    if (line.code == code) return &line;
  }
  return nullptr;
}

Fcfa passif_montant(const Bilan& bilan, std::string_view code) {
  for (const PassifLine& line : bilan.passif) {
    if (line.code == code) return line.montant;
  }
  return Fcfa();
}

}  // namespace reports
