// A fresh books file in a temporary folder, filled through the ledger's own
// commands (add_piece, valider_pieces) as the page fills it, each call on a
// SQLite session over the held connection, as the bridge runs it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "ledger/commands.h"
#include "store/database.h"
#include "store/sqlite/session.h"
#include "tests/reports/exemple_fixture.h"

class BooksFixture : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tamarel-reports-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    ASSERT_TRUE(connection.ok()) << connection.error();
    db_ = std::make_unique<store::DbConnection>(std::move(*connection));
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Stores a draft through add_piece; returns its id.
  std::int64_t add(const std::string& date, const std::string& journal, const std::string& libelle,
                   const std::vector<exemple::Line>& lines) {
    Json lignes = Json::array();
    for (const auto& l : lines) {
      lignes.push_back({{"compte", l.compte}, {"libelle", l.libelle}, {"debit", l.debit}, {"credit", l.credit}});
    }
    Json piece{{"date", date}, {"journal", journal}, {"libelle", libelle}, {"reference", ""}, {"lignes", lignes}};
    auto stored = run(ledger::add_piece, Json{{"piece", piece}});
    EXPECT_TRUE(stored.ok()) << (stored.ok() ? "" : stored.error());
    if (!stored.ok()) return 0;
    return Json::parse(stored->text)["id"].get<std::int64_t>();
  }

  void validate(const std::vector<std::int64_t>& ids) {
    auto done = run(ledger::valider_pieces, Json{{"ids", ids}});
    ASSERT_TRUE(done.ok()) << done.error();
  }

  // The sixteen vouchers of the example, validated. Three of its accounts
  // are sub-accounts the chart does not carry: added first, as a user would.
  void enter_example() {
    for (const auto& [numero, intitule] : {std::pair{"2442", "Matériel informatique"},
                                           std::pair{"2844", "Amortissements du matériel et mobilier"},
                                           std::pair{"6055", "Fournitures de bureau non stockables"}}) {
      auto added = run(ledger::add_compte, Json{{"compte", {{"numero", numero}, {"intitule", intitule}}}});
      ASSERT_TRUE(added.ok()) << added.error();
    }
    std::vector<std::int64_t> ids;
    for (const auto& v : exemple::vouchers()) ids.push_back(add(v.date, v.journal, v.libelle, v.lignes));
    validate(ids);
  }

  // `work(session)` on a session over the file, its lock held meanwhile.
  template <class Work>
  auto with_session(Work work) {
    auto lock = db_->lock();
    store::sqlite::Session session(lock.get());
    return work(static_cast<store::Session&>(session));
  }
  // A command of the ledger or of the reports, by its session form.
  template <class Answer>
  Answer run(Answer (*command)(store::Session&, const Json&), const Json& args) {
    return with_session([&](store::Session& session) { return command(session, args); });
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::DbConnection> db_;
};
