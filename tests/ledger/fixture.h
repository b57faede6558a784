// A fresh database file in a temporary directory, opened as the program
// opens it, with helpers that call the books' commands as the page does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/json.h"
#include "ledger/commands.h"
#include "store/database.h"
#include "tests/store/raw_db.h"
#include "tests/store/temp_dir.h"

namespace ledger_test {

using Command = ledger::Answer (*)(store::DbConnection&, const Json&);

class BooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(path_);
    ASSERT_TRUE(connection.ok()) << connection.error();
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
  }

  // The command's answer parsed, failing the test on a refusal.
  Json ok(Command command, const Json& args) {
    auto answer = command(*db_, args);
    if (!answer) {
      ADD_FAILURE() << answer.error();
      return Json();
    }
    return Json::parse(answer->text);
  }

  // The refusal text, failing the test when the command succeeds.
  std::string refused(Command command, const Json& args) {
    auto answer = command(*db_, args);
    if (answer) {
      ADD_FAILURE() << "accepted: " << answer->text;
      return "";
    }
    return answer.error();
  }

  static Json line(const std::string& compte, std::int64_t debit, std::int64_t credit, const std::string& libelle = "") {
    return Json{{"compte", compte}, {"libelle", libelle}, {"debit", debit}, {"credit", credit}};
  }

  // A balanced two-line voucher of `amount`.
  static Json piece(const std::string& date = "2025-01-05", const std::string& journal = "OD",
                    std::int64_t amount = 1000) {
    return Json{{"date", date},
                {"journal", journal},
                {"libelle", "Pièce de test"},
                {"reference", "REF-1"},
                {"lignes", Json::array({line("6011", amount, 0, "Achat"), line("4011", 0, amount, "Fournisseur")})}};
  }

  std::int64_t add(const Json& p) { return ok(ledger::add_piece, {{"piece", p}})["id"].get<std::int64_t>(); }
  Json validate(std::vector<std::int64_t> ids) { return ok(ledger::valider_pieces, {{"ids", ids}}); }

  std::string count(const std::string& table) { return raw().value("SELECT count(*) FROM " + table); }

  store_test::RawDb& raw() {
    if (!raw_) raw_ = std::make_unique<store_test::RawDb>(path_);
    return *raw_;
  }

  store_test::TempDir dir_;
  std::string path_ = dir_.file("tamarel.db");
  std::unique_ptr<store::DbConnection> db_;
  std::unique_ptr<store_test::RawDb> raw_;
};

}  // namespace ledger_test
