/*
 * Lists the chart of accounts as a JSON array sorted by number, and adds one account after checks.
 * add_compte accepts only 2 to 12 digits with no leading zero and a non-blank trimmed label. The
 * number must be new and must extend an existing account. The account's class is its first digit,
 * computed in SQL for the row and in C++ for the JSON returned, so the reply matches the insert
 * without reading it back.
 */
#include "ledger/chart.h"

#include <optional>

#include "store/query.h"

namespace ledger {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // "  Banque \n" becomes "Banque"; an all-blank label becomes "" and is refused by the caller.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Result<std::optional<std::string>> label_of(store::Session& db, const std::string& numero) {
  return store::query_one<std::string>(db, "SELECT intitule FROM comptes WHERE numero = ?1", {numero},
                                      [](store::Query& row) { return row.text(0); });
}

void write_compte(core::JsonWriter& out, std::string_view numero, std::string_view intitule, int classe) {
  out.begin_object();
  out.key("numero");
  out.string(numero);
  out.key("intitule");
  out.string(intitule);
  out.key("classe");
  out.integer(classe);
  out.end_object();
}

}  // namespace

Result<core::WrittenJson> chart_json(store::Session& db) {
  core::JsonWriter out;
  out.reserve(48 * 1024);
  out.begin_array();
  auto written = store::for_each_row(db, "SELECT numero, intitule, classe FROM comptes ORDER BY numero", {},
                                     [&](store::Query& row) -> Result<void> {
                                       write_compte(out, row.text_view(0), row.text_view(1),
                                                    static_cast<int>(row.integer(2)));
                                       return {};
                                     });
  if (!written) return written.failure();
  out.end_array();
  return core::WrittenJson{out.take()};
}

Result<core::WrittenJson> add_compte(store::Session& db, const Compte& compte) {
  const std::string& numero = compte.numero;
  // The empty test comes first, so numero[0] is only read on a non-empty number.
  if (numero.empty() || numero.find_first_not_of("0123456789") != std::string::npos || numero[0] == '0') {
    return make_error("Le numéro de compte « " + numero + " » doit être fait de chiffres (sans 0 en tête).");
  }
  if (numero.size() < 2 || numero.size() > 12) {
    return make_error("Un numéro de compte compte de 2 à 12 chiffres.");
  }
  const std::string intitule = trimmed(compte.intitule);
  if (intitule.empty()) return make_error("Indiquez l'intitulé du compte " + numero + ".");
  auto existing = label_of(db, numero);
  if (!existing) return existing.failure();
  if (*existing) return make_error("Le compte " + numero + " existe déjà (" + **existing + ").");
  bool extends = false;
  // Prefixes are tried from longest to two digits: 411001 tries 41100, 4110, 411, then 41,
  // stopping at the first one found. A two-digit number has no shorter prefix to try, so it is
  // always refused here.
  for (std::size_t length = numero.size() - 1; length >= 2 && !extends; --length) {
    auto parent = label_of(db, numero.substr(0, length));
    if (!parent) return parent.failure();
    extends = parent->has_value();
  }
  if (!extends) return make_error("Le compte " + numero + " doit prolonger un compte existant du plan.");

  auto inserted = db.exec(
      "INSERT INTO comptes (numero, intitule, classe) VALUES (?1, ?2, CAST(substr(?1, 1, 1) AS INTEGER))",
      {numero, intitule});
  if (!inserted) return inserted.failure();
  core::JsonWriter out;
  write_compte(out, numero, intitule, numero[0] - '0');
  return core::WrittenJson{out.take()};
}

}  // namespace ledger
