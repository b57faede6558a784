// A fresh books file in a temporary folder, filled through the ledger's own
// commands (add_piece, valider_pieces) as the page fills it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "ledger/commands.h"
#include "store/database.h"
#include "tests/ledger/on_file.h"
#include "tests/reports/exemple_fixture.h"

// Each test gets its own folder, named from the process id and the test's name, so concurrent runs
// and separate tests never share a books file. db_ is the single connection every helper locks.
class BooksFixture : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tamarel-reports-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left under the same name by an earlier run that did not reach TearDown.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    ASSERT_TRUE(connection.ok()) << connection.error();
    db_ = std::make_unique<store::DbConnection>(std::move(*connection));
  }
  void TearDown() override {
    // The connection is released before its folder is deleted.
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
    // Runs add_piece on db_ with the argument {"piece": ...}, the shape the command reads.
    auto stored = ledger_test::on_file(*db_, ledger::add_piece, Json{{"piece", piece}});
    EXPECT_TRUE(stored.ok()) << (stored.ok() ? "" : stored.error());
    // A failed store records a non-fatal failure and returns id 0, so the caller keeps going.
    if (!stored.ok()) return 0;
    // The answer's text is parsed as JSON to read the new piece's "id".
    return Json::parse(stored->text)["id"].get<std::int64_t>();
  }

  void validate(const std::vector<std::int64_t>& ids) {
    auto done = ledger_test::on_file(*db_, ledger::valider_pieces, Json{{"ids", ids}});
    ASSERT_TRUE(done.ok()) << done.error();
  }

  // The sixteen vouchers of the example, validated. Three of its accounts
  // are sub-accounts the chart does not carry: added first, as a user would.
  void enter_example() {
    for (const auto& [numero, intitule] : {std::pair{"2442", "Matériel informatique"},
                                           std::pair{"2844", "Amortissements du matériel et mobilier"},
                                           std::pair{"6055", "Fournitures de bureau non stockables"}}) {
      auto added = ledger_test::on_file(*db_, ledger::add_compte, Json{{"compte", {{"numero", numero}, {"intitule", intitule}}}});
      ASSERT_TRUE(added.ok()) << added.error();
    }
    std::vector<std::int64_t> ids;
    for (const auto& v : exemple::vouchers()) ids.push_back(add(v.date, v.journal, v.libelle, v.lignes));
    // All sixteen drafts are validated by one valider_pieces call, in the order they were added.
    validate(ids);
  }

  template <class F>
  Result<Json> run(F command, const Json& args) {
    auto lock = db_->lock();
    // Chooses the call shape at compile time: a command taking store::Session& gets a Session
    // wrapped around the locked handle, any other gets the raw handle. The lock is held for the
    // whole command.
    if constexpr (std::is_invocable_v<F, store::Session&, const Json&>) {
      store::sqlite::Session session(lock.get());
      return command(session, args);
    } else {
      return command(lock.get(), args);
    }
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::DbConnection> db_;
};
