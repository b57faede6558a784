#include "ledger/chart.h"

#include <optional>

#include "store/sqlite/session.h"

namespace ledger {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Result<std::optional<std::string>> label_of(store::Session& db, const std::string& numero) {
  auto rows = db.query("SELECT intitule FROM comptes WHERE numero = ?1", {numero});
  if (!rows) return make_error(rows.error());
  auto row = (*rows)->next();
  if (!row) return make_error(row.error());
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(std::string((*rows)->text(0)));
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
  auto rows = db.query("SELECT numero, intitule, classe FROM comptes ORDER BY numero");
  if (!rows) return make_error(rows.error());
  store::Rows& r = **rows;
  core::JsonWriter out;
  out.reserve(48 * 1024);
  out.begin_array();
  while (true) {
    auto row = r.next();
    if (!row) return make_error(row.error());
    if (!*row) break;
    write_compte(out, r.text(0), r.text(1), static_cast<int>(r.int64(2)));
  }
  out.end_array();
  return core::WrittenJson{out.take()};
}

Result<core::WrittenJson> add_compte(store::Session& db, const Compte& compte) {
  const std::string& numero = compte.numero;
  if (numero.empty() || numero.find_first_not_of("0123456789") != std::string::npos || numero[0] == '0') {
    return make_error("Le numéro de compte « " + numero + " » doit être fait de chiffres (sans 0 en tête).");
  }
  if (numero.size() < 2 || numero.size() > 12) {
    return make_error("Un numéro de compte compte de 2 à 12 chiffres.");
  }
  const std::string intitule = trimmed(compte.intitule);
  if (intitule.empty()) return make_error("Indiquez l'intitulé du compte " + numero + ".");
  auto existing = label_of(db, numero);
  if (!existing) return make_error(existing.error());
  if (*existing) return make_error("Le compte " + numero + " existe déjà (" + **existing + ").");
  bool extends = false;
  for (std::size_t length = numero.size() - 1; length >= 2 && !extends; --length) {
    auto parent = label_of(db, numero.substr(0, length));
    if (!parent) return make_error(parent.error());
    extends = parent->has_value();
  }
  if (!extends) return make_error("Le compte " + numero + " doit prolonger un compte existant du plan.");

  auto inserted = db.exec(
      "INSERT INTO comptes (numero, intitule, classe) VALUES (?1, ?2, CAST(substr(?1, 1, 1) AS INTEGER))",
      {numero, intitule});
  if (!inserted) return make_error(inserted.error());
  core::JsonWriter out;
  write_compte(out, numero, intitule, numero[0] - '0');
  return core::WrittenJson{out.take()};
}

Result<core::WrittenJson> add_compte(sqlite3* db, const Compte& compte) {
  store::sqlite::Session session(db);
  return add_compte(session, compte);
}

}  // namespace ledger
