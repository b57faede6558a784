// Placing account totals on the statements' lines (see statements.h).
#include "reports/statements.h"

#include <map>

#include "reports/layout.h"

namespace reports {
namespace {

using Figures = std::map<std::string_view, Amount, std::less<>>;

// Evaluates a total's formula ("AE+AF-AG") over the figures computed so far.
Amount evaluate(std::string_view formula, const Figures& figures) {
  Amount sum = 0;
  int sign = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= formula.size(); ++i) {
    if (i < formula.size() && formula[i] != '+' && formula[i] != '-') continue;
    std::string_view term = formula.substr(start, i - start);
    if (auto it = figures.find(term); it != figures.end()) sum += sign * it->second;
    if (i < formula.size()) sign = formula[i] == '-' ? -1 : 1;
    start = i + 1;
  }
  return sum;
}

// Fills the totals of `lines` in order, each from the lines above it.
void add_totals(std::span<const LineDef> lines, Figures& figures) {
  for (const LineDef& line : lines) {
    if (line.total()) figures[line.code] = evaluate(line.formula, figures);
  }
}

Amount value_of(const Figures& figures, std::string_view code) {
  auto it = figures.find(code);
  return it == figures.end() ? 0 : it->second;
}

}  // namespace

std::vector<ResultatLine> compte_resultat(const AccountTotals& totals) {
  Figures figures;
  for (const auto& [account, movement] : totals) {
    if (const ResultatRule* rule = find_resultat_rule(account)) {
      int cls = account_class(account);
      if (cls >= 6 && cls <= 8) figures[rule->code] -= movement.solde();
    }
  }
  add_totals(resultat_lines(), figures);
  std::vector<ResultatLine> out;
  for (const LineDef& line : resultat_lines()) {
    out.push_back({line.code, line.libelle, line.total(), value_of(figures, line.code)});
  }
  return out;
}

Amount net_result(const AccountTotals& totals) {
  Amount net = 0;
  for (const auto& [account, movement] : totals) {
    int cls = account_class(account);
    if (cls >= 6 && cls <= 8) net -= movement.solde();
  }
  return net;
}

Bilan bilan(const AccountTotals& totals) {
  Figures brut, amort, passif;
  for (const auto& [account, movement] : totals) {
    int cls = account_class(account);
    if (cls < 1 || cls > 5) continue;
    const BilanRule* rule = find_bilan_rule(account);
    if (!rule) continue;
    const Amount solde = movement.solde();
    const Target& target = solde >= 0 ? rule->debit : rule->credit;
    switch (target.column) {
      case Column::brut: brut[target.code] += solde; break;
      case Column::amortissements: amort[target.code] -= solde; break;
      case Column::passif: passif[target.code] -= solde; break;
    }
  }
  passif["CJ"] += net_result(totals);

  add_totals(actif_lines(), brut);
  add_totals(actif_lines(), amort);
  add_totals(passif_lines(), passif);
  Bilan out;
  for (const LineDef& line : actif_lines()) {
    Amount b = value_of(brut, line.code), a = value_of(amort, line.code);
    out.actif.push_back({line.code, line.libelle, line.total(), b, a, b - a});
  }
  for (const LineDef& line : passif_lines()) {
    out.passif.push_back({line.code, line.libelle, line.total(), value_of(passif, line.code)});
  }
  return out;
}

Amount montant(const std::vector<ResultatLine>& lines, std::string_view code) {
  for (const ResultatLine& line : lines) {
    if (line.code == code) return line.montant;
  }
  return 0;
}

const ActifLine* actif_line(const Bilan& bilan, std::string_view code) {
  for (const ActifLine& line : bilan.actif) {
    if (line.code == code) return &line;
  }
  return nullptr;
}

Amount passif_montant(const Bilan& bilan, std::string_view code) {
  for (const PassifLine& line : bilan.passif) {
    if (line.code == code) return line.montant;
  }
  return 0;
}

}  // namespace reports
