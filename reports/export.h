// exporter_rapport: a report drawn from the books, written as PDF or CSV to
// the place the user chooses.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "reports/document.h"
#include "store/session.h"

namespace reports {

// Asks the user where to save (the system's save dialog); takes the
// suggested file name; answers the chosen path, or nothing when the user
// cancels.
using ChooseSavePath = std::function<std::optional<std::string>(const std::string& suggested_name)>;

struct ExportRequest {
  std::string rapport;  // bilan, compte_resultat, balance, grand_livre, etat_stocks, journal_achats
  std::string du, au;
  std::string format;   // "pdf" or "csv"
  bool brouillard = false;
};

// Reads {rapport, du, au, format, brouillard?}; refuses an unknown report or
// format, bad dates, or du after au, in French (the period's refusals are
// the shared reader's, core/arguments.h).
Result<ExportRequest> read_export_request(const Json& args);

// The report as a document (title, company, period, table), computed with
// the same commands as the page shows. `today` is "YYYY-MM-DD" (the stock's date).
Result<Document> report_document(store::Session& db, const ExportRequest& request, const Letterhead& company,
                                 const std::string& today);

// "bilan-2026-04-30.pdf", the name the save dialog proposes.
std::string suggested_file_name(const ExportRequest& request);

// exporter_rapport once the user has chosen `path` in the save dialog: the
// report drawn now and written there. Answers the path written. The dialog
// itself belongs to the shell (see the README, "exporter_rapport").
Result<Json> export_to(store::Session& db, const ExportRequest& request, const std::string& path,
                       const Letterhead& company, const std::string& today);

// The save dialog's title and file-type entry for the request's format.
struct SaveDialogText {
  std::string title;        // "Exporter le rapport"
  std::string filter_name;  // "Document PDF (*.pdf)"
  std::string pattern;      // "*.pdf"
};
SaveDialogText save_dialog_text(const ExportRequest& request);

// Writes the document at `path` in the request's format, whole or not at
// all (whole_file.h). Fails with a French sentence naming the file.
Result<void> write_report_file(const Document& document, const std::string& format, const std::string& path);

}  // namespace reports
