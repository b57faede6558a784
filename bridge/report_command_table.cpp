#include "bridge/report_command_table.h"

#include "backup/backup_folder.h"
#include "backup/books_files.h"
#include "backup/online_copy.h"
#include "bridge/background.h"
#include "parties/identity.h"
#include "reports/export.h"
#include "reports/invoice.h"
#include "reports/report_commands.h"
#include "shell/file_dialog.h"
#include "store/open_books.h"

namespace bridge {

// This file only puts the reports' own functions behind the page's names.
using namespace reports;

namespace {

// Who keeps the books, printed at the head of every exported report and
// invoice: the identity set in Paramètres, or nothing while it was never
// set (the program's own name is no company's).
Result<Letterhead> letterhead(store::Session& session) {
  auto identity = parties::load_identity(session);
  if (!identity) return identity.failure();
  if (!*identity) return Letterhead{};
  const auto& logo = (*identity)->logo;
  return Letterhead{(*identity)->raison_sociale, parties::letterhead_lines(**identity),
                    logo ? parties::logo_bytes(*logo) : std::string()};
}

// True when `path` is the open local file or one of its companions.
bool over_the_books(store::OpenBooks& books, const std::string& path) {
  store::DbConnection* file = books.local_file();
  return file != nullptr && backup::is_books_file(backup::database_file(*file), path);
}

// `document` written at `path` in `format`: the path, or the first error.
// The books are drawn under their lock, the file is written without it: a
// slow disk or a pipe at `path` then holds this pool worker alone, never the
// books' worker that runs the other commands.
Result<Json> written_to(const Result<Document>& document, const std::string& format, const std::string& path) {
  if (!document) return make_error(document.error());
  if (auto written = write_report_file(*document, format, path); !written) return make_error(written.error());
  return Json(path);
}

// exporter_rapport: the save dialog first (shown by the main thread, its
// choice answered later), then the report drawn and written where the user
// chose, on a pool worker.
Result<void> export_report(store::OpenBooks& books, shell::FileDialogs& dialogs, bridge::Background& background,
                           const Json& args, bridge::Reply reply) {
  auto request = read_export_request(args);
  if (!request) return make_error(request.error());
  const SaveDialogText text = save_dialog_text(*request);
  shell::FileDialog dialog{text.title, suggested_file_name(*request), {{text.filter_name, {text.pattern}}}};
  dialogs.choose_file_to_save(dialog, [&books, &background, request = *request, reply](std::optional<std::string> path) {
    if (!path) return reply(Json(nullptr));
    background.spawn([&books, request, reply, path = *path] {
      // Worker thread.
      if (over_the_books(books, path)) return reply(make_error(backup::kExportOverBooks));
      auto document = books.with_session([&](store::Session& session) -> Result<Document> {
        auto company = letterhead(session);
        if (!company) return company.failure();
        return report_document(session, request, *company, backup::local_date());
      });
      reply(written_to(document, request.format, path));
    });
  });
  return {};
}

// exporter_facture: the sale's number names the file the save dialog
// proposes (a draft or a missing sale is refused before any dialog), then
// the invoice is drawn and written where the user chose.
Result<void> export_invoice(store::OpenBooks& books, shell::FileDialogs& dialogs, bridge::Background& background,
                            const Json& args, bridge::Reply reply) {
  auto id = read_invoice_request(args);
  if (!id) return make_error(id.error());
  Result<std::string> name =
      books.with_session([&](store::Session& session) { return invoice_file_name(session, *id); });
  if (!name) return make_error(name.error());
  shell::FileDialog dialog{"Exporter la facture", *name, {{"Document PDF (*.pdf)", {"*.pdf"}}}};
  dialogs.choose_file_to_save(dialog, [&books, &background, id = *id, reply](std::optional<std::string> path) {
    if (!path) return reply(Json(nullptr));
    background.spawn([&books, id, reply, path = *path] {
      // Worker thread.
      if (over_the_books(books, path)) return reply(make_error(backup::kExportOverBooks));
      auto document = books.with_session([&](store::Session& session) -> Result<Document> {
        auto company = letterhead(session);
        if (!company) return company.failure();
        return invoice_document(session, id, *company);
      });
      reply(written_to(document, "pdf", path));
    });
  });
  return {};
}

}  // namespace

void add_report_commands(bridge::CommandTable& table) {
  using Command = Result<Json> (*)(store::Session&, const Json&);
  static constexpr std::pair<const char*, Command> kCommands[] = {
      {"get_balance", get_balance},
      {"get_grand_livre", get_grand_livre},
      {"get_compte_resultat", get_compte_resultat},
      {"get_bilan", get_bilan},
      {"get_etat_stocks", get_etat_stocks},
      {"get_journal_achats", get_journal_achats},
  };
  for (const auto& [name, command] : kCommands) {
    table.add(name, [command](const bridge::CommandCall& call) -> Result<Json> {
      auto* books = call.state.find<store::OpenBooks>();
      if (books == nullptr) return make_error("command `" + call.name + "` needs shared state that was never registered");
      return books->with_session([&](store::Session& session) { return command(session, call.args); });
    });
  }
  table.add_function("exporter_rapport", &export_report, bridge::State<store::OpenBooks>{},
                     bridge::State<shell::FileDialogs>{}, bridge::State<bridge::Background>{}, bridge::AllArgs{},
                     bridge::Later{});
  table.add_function("exporter_facture", &export_invoice, bridge::State<store::OpenBooks>{},
                     bridge::State<shell::FileDialogs>{}, bridge::State<bridge::Background>{}, bridge::AllArgs{},
                     bridge::Later{});
}

}  // namespace bridge
