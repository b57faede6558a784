// Tamarel's entry point: puts the application together in a fixed order and
// runs it. Start-up failures end the process with status 101 and one report
// on standard error; closing the window ends it with status 0.
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backup/backup_folder.h"
#include "backup/daily_copy.h"
#include "backup/online_copy.h"
#include "bridge/command_catalog.h"
#include "bridge/shared_base_command_table.h"
#include "app/app.h"
#include "app/starting_books.h"
#include "core/data_directory.h"
#include "app/icon.h"
#include "app/launcher_choice.h"
#include "app/live_view.h"
#include "core/page_files.h"
#include "store/database.h"
#include "store/open_books.h"
#include "update/system_launcher.h"

namespace {

constexpr int kStartupFailure = 101;

// Writes the one report and ends the process at once, like every other end
// of this program: nothing that start-up created needs tearing down.
[[noreturn]] void fail_startup(const char* step, const std::string& cause) {
  std::fprintf(stderr, "%s: %s\n", step, cause.c_str());
  std::fflush(nullptr);
  _exit(kStartupFailure);
}

// The settings, the package information and the rest of what the build takes.
Result<app::BuildInputs> build_inputs(const core::EmbeddedFiles& page_files, const std::vector<std::string>& args) {
  auto settings = core::make_app_settings();
  if (!settings) return make_error(settings.error());
  auto package = core::make_package_info();
  if (!package) return make_error(package.error());
  app::BuildInputs inputs;
  inputs.data_directory = core::web_view_data_directory(settings->identity.identifier, &std::getenv);
  inputs.settings = std::move(*settings);
  inputs.package = std::move(*package);
  inputs.page_files = &page_files;
  inputs.icon = app::draw_app_icon(32);
  // The one argument the program knows, for end-to-end tests; others are ignored.
  for (const std::string& arg : args) inputs.automation = inputs.automation || arg == "--automation";
  inputs.args = args;
  // The system's launcher, or the recording one of the self-update's
  // end-to-end test copies (app/CMakeLists.txt).
  inputs.make_launcher = app::chosen_launcher();
  return inputs;
}

// The day's automatic copy beside the database; a failure is reported and
// the program starts all the same (the books themselves are untouched).
void make_todays_copy(store::DbConnection& db) {
  const auto folder = backup::backup_folder(backup::database_file(db));
  auto made = backup::make_daily_copy(db, folder, backup::local_date());
  if (!made) std::fprintf(stderr, "Sauvegarde automatique impossible : %s\n", made.error().c_str());
}

// The question when the shared server cannot be opened: a native box, since
// no window exists yet. Closing the box ends the program.
app::UnreachableAnswer ask_unreachable(const std::string& sentence) {
  auto answer = shell::ask_before_window("Base de données partagée injoignable", sentence,
                                         {"_Réessayer", "_Utiliser le fichier local"}, 0);
  if (!answer) fail_startup("Erreur lors de l'initialisation de la base de données", sentence);
  if (!*answer) return app::UnreachableAnswer::quit;
  return **answer == 0 ? app::UnreachableAnswer::retry : app::UnreachableAnswer::use_local_file;
}

// The program started again with the same arguments in the same working
// directory, then this one ended: how a change of database takes effect.
// Started as the updater restarts it (a session of its own, none of this
// process's files or sockets). The pause lets the command's answer reach the
// page first.
void restart_program(app::App& app, const std::vector<std::string>& args) {
  std::thread([&app, args] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    app.platform().run_on_main([&app, args] {
      if (!update::make_system_launcher()->start("/proc/self/exe", args)) {
        std::fprintf(stderr, "Redémarrage de Tamarel impossible : relancez le programme.\n");
      }
      app.exit(0);
    });
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);

  // 1. The books (the local file or the shared server), before any window.
  auto starting = app::open_starting_books(&ask_unreachable);
  if (!starting) fail_startup("Erreur lors de l'initialisation de la base de données", starting.error());
  if (!*starting) return 0;

  // 2-5. The builder, the open books and every command of the catalog. The
  // file commands copy the local file only.
  app::AppBuilder builder;
  store::OpenBooks* shared_books = nullptr;
  if ((*starting)->file) {
    auto& db = builder.manage<store::DbConnection>(std::move(*(*starting)->file));
    builder.manage<store::OpenBooks>(store::OpenBooks::local(db));
    make_todays_copy(db);
  } else {
    shared_books = &builder.manage<store::OpenBooks>(std::move(*(*starting)->shared));
  }
  auto commands = bridge::command_catalog({shared_books != nullptr, store::kEngineChoiceFile});
  if (!commands) fail_startup("Erreur lors du démarrage de l'application", commands.error());
  static app::App* running = nullptr;
  builder.manage<bridge::ProgramRestart>(bridge::ProgramRestart{[args] {
    if (running != nullptr) restart_program(*running, args);
  }});
  builder.invoke_handler(std::move(*commands));
  builder.on_window_event([](app::App& app, shell::Window&, const shell::WindowEvent& event) {
    if (event.name == "core://close-requested") app.exit(0);
  });

  // 6. Settings, page files, icon, package information; the window and the updater.
  const core::EmbeddedFiles page_files(core::page_file_entries(), core::page_script_digests());
  auto inputs = build_inputs(page_files, args);
  if (!inputs) fail_startup("Erreur lors du démarrage de l'application", inputs.error());
  auto app = builder.build(std::move(*inputs));
  if (!app) fail_startup("Erreur lors du démarrage de l'application", app.error());

  running = app->get();

  // On a shared server, the other workstations' changes reach the pages.
  std::unique_ptr<store::postgres::ChangeListener> live_view;
  if (shared_books != nullptr) {
    auto started = app::start_live_view((*app)->runtime(), shared_books->choice(), (*starting)->password);
    if (started) live_view = std::move(*started);
    else std::fprintf(stderr, "Vue en direct indisponible : %s\n", started.error().c_str());
  }

  // 7. The event loop; the process ends inside it.
  (*app)->run();
}
