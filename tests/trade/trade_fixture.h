// A fresh database file per test with the trade commands called by name, as
// the page calls them (through a session over the file), and a raw
// connection to read what was really stored. For what concerns both
// engines, tests/trade/trade_engine_fixture.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/record_commands.h"
#include "tests/on_file.h"
#include "tests/store/raw_db.h"
#include "tests/store/temp_dir.h"
#include "tests/trade/trade_call.h"
#include "tests/trade/voucher_line.h"

namespace trade_test {

class TradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = store::open_database(path_);
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = std::make_unique<store::DbConnection>(std::move(opened).value());
  }

  // The answer of a command that must succeed.
  Json ok(const std::string& name, const Json& args) {
    auto answer = call(*db_, name, args);
    EXPECT_TRUE(answer.ok()) << name << " " << args.dump() << ": " << answer.error();
    return answer.ok() ? *answer : Json();
  }

  // The refusal of a command that must fail.
  std::string refused(const std::string& name, const Json& args) {
    auto answer = call(*db_, name, args);
    EXPECT_FALSE(answer.ok()) << name << " " << args.dump() << " succeeded: " << (answer.ok() ? answer->dump() : "");
    return answer.ok() ? "" : answer.error();
  }

  // Adds an article through add_article; returns its id.
  std::int64_t article(const std::string& code, const std::string& nom, int quantite = 0, double prix = 0) {
    store::Article a{std::nullopt, code, nom, quantite, 0, prix, "Marchandises"};
    EXPECT_TRUE(test_support::on_file(*db_, store::add_article, a).ok());
    return std::stoll(raw().value("SELECT id FROM articles WHERE code = '" + code + "'"));
  }

  // The lines of the voucher numbered `numero`, in order.
  std::vector<Line> voucher(const std::string& numero) {
    std::vector<Line> lines;
    const auto comptes = raw().column("SELECT compte FROM ecritures WHERE piece = '" + numero + "' ORDER BY id");
    const auto debits = raw().column("SELECT CAST(debit AS INTEGER) FROM ecritures WHERE piece = '" + numero + "' ORDER BY id");
    const auto credits = raw().column("SELECT CAST(credit AS INTEGER) FROM ecritures WHERE piece = '" + numero + "' ORDER BY id");
    for (std::size_t i = 0; i < comptes.size(); ++i) lines.push_back({comptes[i], std::stoll(debits[i]), std::stoll(credits[i])});
    return lines;
  }

  // Everything a refused operation must leave as it was.
  std::string snapshot() {
    return raw().value(
        "SELECT (SELECT count(*) FROM mouvements) || '/' || (SELECT count(*) FROM pieces) || '/' || "
        "(SELECT count(*) FROM ecritures) || '/' || (SELECT group_concat(quantite) FROM articles) || '/' || "
        "(SELECT group_concat(statut) FROM achats) || '/' || (SELECT coalesce(group_concat(etat || numero), '') FROM ventes) || '/' || "
        "(SELECT count(*) FROM reglements) || '/' || (SELECT count(*) FROM inventaires) || '/' || "
        "(SELECT count(*) FROM comptes) || '/' || (SELECT coalesce(group_concat(dernier), '') FROM numerotation_ventes) || '/' || "
        "(SELECT count(*) FROM retours_achats) || '/' || (SELECT count(*) FROM retour_lignes)");
  }

  store_test::RawDb& raw() {
    if (!raw_) raw_ = std::make_unique<store_test::RawDb>(path_);
    return *raw_;
  }

  store_test::TempDir dir_;
  std::string path_ = dir_.file("tamarel.db");
  std::unique_ptr<store::DbConnection> db_;
  std::unique_ptr<store_test::RawDb> raw_;
};

}  // namespace trade_test
