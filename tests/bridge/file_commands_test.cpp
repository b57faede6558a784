// The file commands through the runtime, with file dialogs the test answers:
// saving, restoring and exporting answer the path, null when cancelled, or
// a French error, and what reaches the disk is read back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup/backup_folder.h"
#include "backup/database_check.h"
#include "bridge/answer_script.h"
#include "bridge/background.h"
#include "bridge/file_command_table.h"
#include "bridge/record_command_table.h"
#include "bridge/runtime.h"
#include "shell/file_dialog.h"
#include "store/record_commands.h"
#include "tests/bridge/fakes.h"
#include "tests/on_file.h"

namespace {

using namespace bridge_test;

// Dialogs that remember what they were asked and wait for the test's answer.
class ScriptedDialogs : public shell::FileDialogs {
 public:
  // Records the request and stores the callback; nothing answers until the test calls answer.
  void choose_file_to_save(const shell::FileDialog& dialog, shell::FileChoice done) override {
    asked.push_back({"save", dialog});
    pending = std::move(done);
  }
  void choose_file_to_open(const shell::FileDialog& dialog, shell::FileChoice done) override {
    asked.push_back({"open", dialog});
    pending = std::move(done);
  }
  // The callback is moved out before it runs, so a dialog opened from inside it can store its own
  // callback in pending.
  void answer(std::optional<std::string> path) {
    auto done = std::move(pending);
    done(std::move(path));
  }
  std::vector<std::pair<std::string, shell::FileDialog>> asked;
  shell::FileChoice pending;
};

// Runs each task at once, on the caller's thread: the answers arrive in the
// dialog's callback, as the tests read them.
class InlineBackground : public bridge::Background {
 public:
  // Runs each task on the calling thread, so a command's work and its answer finish inside
  // dialogs->answer.
  void spawn(std::function<void()> task) override { task(); }
};

class FileCommands : public testing::Test {
 protected:
  void SetUp() override {
    // A fresh database inside the temporary directory, removed with it.
    auto connection = store::open_database(dir.file("tamarel.db"));
    ASSERT_TRUE(connection.ok()) << connection.error();
    bridge::StateRegistry state;
    db = &state.emplace<store::DbConnection>(std::move(*connection));
    // manage returns a reference to the FileDialogs base; the cast goes back to the
    // ScriptedDialogs created on the same line.
    dialogs = static_cast<ScriptedDialogs*>(&state.manage<shell::FileDialogs>(std::make_unique<ScriptedDialogs>()));
    state.manage<bridge::Background>(std::make_unique<InlineBackground>());
    auto table = bridge::record_commands();
    bridge::add_file_commands(table);
    auto created = bridge::Runtime::create({"Tamarel", "1.0.1", "core://localhost", ".*"}, std::move(state),
                                           std::move(table), host);
    ASSERT_TRUE(created.ok()) << created.error();
    runtime = std::move(*created);
    const std::string& script = runtime->page_script();
    // The same key extraction as in the other runtime tests: the 20 characters ending 4 characters
    // before the end of the page script.
    key = script.substr(script.size() - 4 - 20, 20);
    runtime->add_window(window);
    // One seeded article gives export and restore something to show: it becomes the RIZ row of the
    // CSV and the single article counted after a refused restore.
    ASSERT_TRUE(test_support::on_file(*db, store::add_article,
                                      store::Article{std::nullopt, "RIZ", "Riz", 3, 1, 1500, "Céréales"})
                    .ok());
  }

  // Every message uses callback 1 and error 2, which success and failure assume; the window is
  // cleared first, so scripts() holds only this message's answer.
  void post(Json message) {
    message["callback"] = 1;
    message["error"] = 2;
    message["__CORE_INVOKE_KEY__"] = key;
    window.clear();
    runtime->handle_message(window, message.dump());
  }
  static std::string success(const Json& value) { return bridge::answer_script(1, 2, Result<Json>(value)); }
  static std::string failure(const std::string& text) { return bridge::answer_script(1, 2, Result<Json>(make_error(text))); }

  TempDir dir;
  FakeHost host;
  FakeWindow window{"main"};
  std::unique_ptr<bridge::Runtime> runtime;
  std::string key;
  store::DbConnection* db = nullptr;
  ScriptedDialogs* dialogs = nullptr;
};

TEST_F(FileCommands, SaveAsksForADatedFileAndAnswersWithThePathWritten) {
  post({{"cmd", "sauvegarder_base"}});
  // The save command answers nothing until the dialog answers.
  EXPECT_TRUE(window.scripts().empty());
  ASSERT_EQ(dialogs->asked.size(), 1u);
  const auto& [kind, dialog] = dialogs->asked[0];
  EXPECT_EQ(kind, "save");
  EXPECT_EQ(dialog.title, "Sauvegarder la base de données");
  EXPECT_EQ(dialog.suggested_name, "tamarel-" + backup::local_date() + ".db");
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].patterns, std::vector<std::string>{"*.db"});

  const std::string target = dir.file("ma sauvegarde.db");
  dialogs->answer(target);
  // The answer is the chosen path; the file written there is then opened and checked as a
  // database.
  EXPECT_EQ(window.scripts(), std::vector<std::string>{success(target)});
  auto copy = backup::open_candidate(target);
  ASSERT_TRUE(copy.ok());
  EXPECT_TRUE(backup::check_tamarel_database(copy->get()).ok());
}

TEST_F(FileCommands, ACancelledDialogAnswersNullAndWritesNothing) {
  // Each of the three commands opens a dialog, and cancelling it with nullopt answers null.
  for (const Json& message : {Json{{"cmd", "sauvegarder_base"}}, Json{{"cmd", "restaurer_base"}},
                              Json{{"cmd", "exporter_liste"}, {"liste", "achats"}}}) {
    post(message);
    dialogs->answer(std::nullopt);
    EXPECT_EQ(window.scripts(), std::vector<std::string>{success(nullptr)}) << message;
  }
  // Only the seeded database file remains in the temporary directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), std::filesystem::directory_iterator()),
            1);  // tamarel.db alone
}

TEST_F(FileCommands, RestoreRefusesAForeignFileWithTheFrenchText) {
  const std::string text_file = dir.file("notes.db");
  // A text file with a .db name, which restore must refuse.
  std::ofstream(text_file) << "pas une base";
  post({{"cmd", "restaurer_base"}});
  EXPECT_EQ(dialogs->asked.back().first, "open");
  dialogs->answer(text_file);
  EXPECT_EQ(window.scripts(), std::vector<std::string>{failure(backup::kForeignFile)});
  // The refused restore left the current data alone: there is still one article.
  EXPECT_EQ(test_support::on_file(*db, store::get_articles)->size(), 1u);
}

TEST_F(FileCommands, RestoreKeepsTheCurrentBooksInSauvegardesFirst) {
  const std::string copy = dir.file("vide.db");
  // Opening a new path creates an empty database with no articles, used here as the copy to
  // restore.
  ASSERT_TRUE(store::open_database(copy).ok());
  post({{"cmd", "restaurer_base"}});
  dialogs->answer(copy);
  EXPECT_EQ(window.scripts(), std::vector<std::string>{success(copy)});
  // After the restore the open connection sees the copy's contents, so the seeded article is gone.
  EXPECT_TRUE(test_support::on_file(*db, store::get_articles)->empty());

  post({{"cmd", "lister_sauvegardes"}});
  const std::string listed = window.last_script();
  // The list of saved copies includes one ending in "-avant-restauration.db" with a "taille" key,
  // so the current data was saved before it was replaced.
  EXPECT_NE(listed.find("-avant-restauration.db"), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"taille\""), std::string::npos) << listed;
}

TEST_F(FileCommands, ExportWritesTheChosenListFromTheDatabase) {
  post({{"cmd", "exporter_liste"}, {"liste", "articles"}});
  EXPECT_EQ(dialogs->asked.back().second.suggested_name, "articles-" + backup::local_date() + ".csv");
  const std::string target = dir.file("stock.csv");
  dialogs->answer(target);
  EXPECT_EQ(window.scripts(), std::vector<std::string>{success(target)});
  std::stringstream read;
  read << std::ifstream(target, std::ios::binary).rdbuf();
  // The fields use semicolons and CRLF line ends and come in a different order from the Article:
  // for "RIZ","Riz",3,1,1500,"Céréales" the row is RIZ;Riz;Céréales;3;1;1500.
  EXPECT_EQ(read.str(), "\xEF\xBB\xBF" "Code;Nom;Catégorie;Quantité;Seuil min;Prix de vente\r\nRIZ;Riz;Céréales;3;1;1500\r\n");
}

TEST_F(FileCommands, ExportRefusesAnUnknownListBeforeAnyDialog) {
  // A list name that is unknown or not a string fails while arguments are read, so each post gives
  // exactly one error script and no dialog opens.
  for (const Json& liste : {Json("sqlite_master"), Json(3), Json(nullptr)}) {
    post({{"cmd", "exporter_liste"}, {"liste", liste}});
    ASSERT_EQ(window.scripts().size(), 1u);
    EXPECT_NE(window.last_script().find("invalid args `liste` for command `exporter_liste`"), std::string::npos);
  }
  post({{"cmd", "exporter_liste"}});
  EXPECT_NE(window.last_script().find("missing required key liste"), std::string::npos);
  EXPECT_TRUE(dialogs->asked.empty());
}

}  // namespace
