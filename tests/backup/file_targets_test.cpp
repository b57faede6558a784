// Every command that writes a file the user chose, through the runtime: the
// open database and its companion files are refused as targets whatever the
// path's spelling, and the work (copy, check, report, CSV) runs on the
// background, never in the main thread's dialog answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "backup/books_files.h"
#include "bridge/answer_script.h"
#include "bridge/background.h"
#include "bridge/file_command_table.h"
#include "bridge/record_command_table.h"
#include "bridge/report_command_table.h"
#include "bridge/runtime.h"
#include "shell/file_dialog.h"
#include "store/open_books.h"
#include "store/record_commands.h"
#include "tests/bridge/fakes.h"
#include "tests/on_file.h"
#include "tests/trade/trade_call.h"

namespace {

using namespace bridge_test;
namespace fs = std::filesystem;

// Holds the dialog's callback until the test answers it.
class ScriptedDialogs : public shell::FileDialogs {
 public:
  void choose_file_to_save(const shell::FileDialog&, shell::FileChoice done) override { pending = std::move(done); }
  void choose_file_to_open(const shell::FileDialog&, shell::FileChoice done) override { pending = std::move(done); }
  // `answer` takes the callback out and clears `pending` before calling it, so a callback that
  // opens a new dialog leaves that new one pending.
  void answer(std::optional<std::string> path) { std::exchange(pending, nullptr)(std::move(path)); }
  shell::FileChoice pending;
};

// Keeps the tasks until the test runs them.
class QueuedBackground : public bridge::Background {
 public:
  void spawn(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  // Each task is popped before it runs, and the loop goes on until the queue is empty, so tasks
  // spawned by tasks also run.
  void run_all() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> tasks;
};

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTargets : public testing::Test {
 protected:
  // The database, open books, dialogs and background go into one registry that the runtime then
  // owns. The casts work because `manage` hands back the object it was given.
  void SetUp() override {
    auto connection = store::open_database(database);
    ASSERT_TRUE(connection.ok()) << connection.error();
    bridge::StateRegistry state;
    db = &state.emplace<store::DbConnection>(std::move(*connection));
    state.manage<store::OpenBooks>(std::make_unique<store::OpenBooks>(store::OpenBooks::local(*db)));
    dialogs = static_cast<ScriptedDialogs*>(&state.manage<shell::FileDialogs>(std::make_unique<ScriptedDialogs>()));
    background =
        static_cast<QueuedBackground*>(&state.manage<bridge::Background>(std::make_unique<QueuedBackground>()));
    auto table = bridge::record_commands();
    bridge::add_file_commands(table);
    bridge::add_report_commands(table);
    auto created = bridge::Runtime::create({"Tamarel", "1.0.1", "core://localhost", ".*"}, std::move(state),
                                           std::move(table), host);
    ASSERT_TRUE(created.ok()) << created.error();
    runtime = std::move(*created);
    const std::string& script = runtime->page_script();
    // Takes the 20 characters that end 4 characters before the end of the page script. For a
    // script of 1000 characters that is substr(976, 20). Every posted message must carry it under
    // "__CORE_INVOKE_KEY__".
    key = script.substr(script.size() - 4 - 20, 20);
    runtime->add_window(window);
    // Every test gets one validated sale, so the invoice export has an id to work on.
    sale = validated_sale();
  }

  // One article bought and sold; the sale validated. Answers its id.
  std::int64_t validated_sale() {
    Json answer;
    auto call = [&](const std::string& name, const Json& args) {
      auto done = trade_test::call(*db, name, args);
      EXPECT_TRUE(done.ok()) << name << ": " << done.error();
      if (done) answer = *done;
      return answer;
    };
    EXPECT_TRUE(
        test_support::on_file(*db, store::add_article, store::Article{std::nullopt, "RIZ", "Riz", 0, 0, 0, "Céréales"})
            .ok());
    const Json achat = call("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "Diallo"},
        {"reference", "F-1"}, {"lignes", Json::array({{{"article", "RIZ"}, {"quantite", 10}, {"prix_unitaire", 1000}}})}}}});
    call("recevoir_achat", {{"id", achat["achat"]["id"]}});
    const Json vente = call("add_vente", {{"vente", {{"date", "2025-01-10"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", "RIZ"}, {"quantite", 2}, {"prix_unitaire", 1500}}})}}}});
    const std::int64_t id = vente["vente"]["id"];
    call("valider_vente", {{"id", id}});
    return id;
  }

  // Posts `message`, answers its dialog with `target`, runs the background's
  // work; answers the one script the page received.
  std::string run(Json message, const std::string& target) {
    // Callback id 1 and error id 2 match `success` and `failure` below, which build the expected
    // scripts with the same ids.
    message["callback"] = 1;
    message["error"] = 2;
    message["__CORE_INVOKE_KEY__"] = key;
    window.clear();
    runtime->handle_message(window, message.dump());
    // Every command here must open a dialog. If none opened, the page's reply is returned as it
    // stands, so it can fail the comparison.
    EXPECT_TRUE(dialogs->pending) << message;
    if (!dialogs->pending) return window.last_script();
    dialogs->answer(target);
    background->run_all();
    // The page must receive exactly one answer: either the refusal or the result.
    EXPECT_EQ(window.scripts().size(), 1u) << message;
    return window.last_script();
  }

  static std::string success(const Json& value) { return bridge::answer_script(1, 2, Result<Json>(value)); }
  static std::string failure(const std::string& text) {
    return bridge::answer_script(1, 2, Result<Json>(make_error(text)));
  }

  // Five writers: a database copy, a list as CSV, a report as CSV, a report as PDF, and an
  // invoice.
  std::vector<Json> writers() const {
    return {Json{{"cmd", "sauvegarder_base"}},
            Json{{"cmd", "exporter_liste"}, {"liste", "articles"}},
            Json{{"cmd", "exporter_rapport"}, {"rapport", "balance"}, {"du", "2025-01-01"}, {"au", "2025-12-31"},
                 {"format", "csv"}},
            Json{{"cmd", "exporter_rapport"}, {"rapport", "bilan"}, {"du", "2025-01-01"}, {"au", "2025-12-31"},
                 {"format", "pdf"}},
            Json{{"cmd", "exporter_facture"}, {"id", sale}}};
  }

  TempDir dir;
  const std::string database = dir.file("tamarel.db");
  FakeHost host;
  FakeWindow window{"main"};
  std::unique_ptr<bridge::Runtime> runtime;
  std::string key;
  store::DbConnection* db = nullptr;
  ScriptedDialogs* dialogs = nullptr;
  QueuedBackground* background = nullptr;
  std::int64_t sale = 0;
};

// Six targets: the file, a "./" spelling of it, a symbolic link to it, and its three companion
// names. After every refusal, the database's bytes are unchanged, no companion file exists, the
// database still opens, and it still holds its one article.
TEST_F(FileTargets, EveryWriterRefusesTheBooksAndTheirCompanions) {
  fs::create_symlink(database, dir.file("lien.csv"));
  const std::vector<std::string> targets = {database,
                                            dir.file("./tamarel.db"),
                                            dir.file("lien.csv"),
                                            database + "-journal",
                                            database + "-wal",
                                            database + "-shm"};
  const std::string before = bytes_of(database);
  for (const Json& message : writers()) {
    // The database copy has its own refusal text, and every other writer shares
    // `kExportOverBooks`.
    const std::string refusal = message["cmd"] == "sauvegarder_base"
                                    ? "La copie ne peut pas remplacer la base ouverte elle-même : choisissez un autre "
                                      "fichier."
                                    : backup::kExportOverBooks;
    for (const std::string& target : targets) {
      EXPECT_EQ(run(message, target), failure(refusal)) << message << " → " << target;
    }
  }
  EXPECT_TRUE(bytes_of(database) == before);
  for (const char* companion : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(database + companion));
  EXPECT_TRUE(store::open_database(database).ok());
  EXPECT_EQ(test_support::on_file(*db, store::get_articles)->size(), 1u);
}

// Each writer gets a fresh target. After the dialog's answer, nothing has been written and exactly
// one task is queued. After that task runs, the page gets one success script naming the target,
// and the file is not empty.
TEST_F(FileTargets, EveryWriterWritesAnOrdinaryFileOnTheBackgroundOnly) {
  int n = 0;
  for (const Json& message : writers()) {
    const std::string target = dir.file("sortie-" + std::to_string(++n));
    Json posted = message;
    posted["callback"] = 1;
    posted["error"] = 2;
    posted["__CORE_INVOKE_KEY__"] = key;
    window.clear();
    runtime->handle_message(window, posted.dump());
    dialogs->answer(target);
    // The dialog's answer only hands the work over.
    EXPECT_TRUE(window.scripts().empty()) << message;
    EXPECT_FALSE(fs::exists(target)) << message;
    ASSERT_EQ(background->tasks.size(), 1u) << message;
    background->run_all();
    EXPECT_EQ(window.scripts(), std::vector<std::string>{success(target)}) << message;
    EXPECT_GT(fs::file_size(target), 0u) << message;
  }
}

// A named pipe has no writer here, so opening it for reading would block. Refusing it as a file
// that is not ordinary leaves the database's bytes unchanged.
TEST_F(FileTargets, ARestoreRunsOnTheBackgroundAndRefusesAPipe) {
  const std::string pipe = dir.file("sauvegarde.db");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string before = bytes_of(database);
  EXPECT_EQ(run({{"cmd", "restaurer_base"}}, pipe),
            failure("Ce fichier n'est pas un fichier ordinaire (tube, périphérique ou dossier) : la restauration est "
                    "annulée. Rien n'a été modifié."));
  EXPECT_TRUE(bytes_of(database) == before);
}

}  // namespace
