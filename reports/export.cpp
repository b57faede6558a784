// A report as a document, and its file (see export.h).
#include "reports/export.h"

#include "core/arguments.h"
#include "reports/report_commands.h"
#include "reports/whole_file.h"

namespace reports {
namespace {

// One exportable report: the name the page sends as rapport, the printed title, and the stem of
// the suggested file name.
struct Kind {
  const char* rapport;
  const char* title;
  const char* file;
};
constexpr Kind kKinds[] = {
    {"bilan", "Bilan", "bilan"},
    {"compte_resultat", "Compte de résultat", "compte-de-resultat"},
    {"balance", "Balance générale", "balance-generale"},
    {"grand_livre", "Grand livre", "grand-livre"},
    {"etat_stocks", "État des stocks", "etat-des-stocks"},
    {"journal_achats", "Journal des achats", "journal-des-achats"},
};

// A linear search over kKinds. An unknown name gives nullptr, which read_export_request and
// report_document turn into "Ce rapport n'existe pas."
const Kind* kind_of(const std::string& rapport) {
  for (const Kind& kind : kKinds) {
    if (rapport == kind.rapport) return &kind;
  }
  return nullptr;
}

// A figure of a report's answer (whole francs or units), as a cell.
Cell number(const Json& value) { return Cell{"", value.get<std::int64_t>()}; }
// figure leaves a JSON null as an empty cell. nonzero blanks a zero, so a balance row whose
// opening credit is 0 shows nothing in that column. Both read any other value as a whole number.
Cell figure(const Json& value) { return value.is_null() ? text_cell("") : number(value); }
Cell nonzero(const Json& value) { return value.get<std::int64_t>() == 0 ? text_cell("") : number(value); }
Cell str(const Json& value) { return text_cell(value.get<std::string>()); }

// Reads the first four characters of an ISO date: "2026-12-31" gives 2026.
int year_of(const std::string& date) { return std::stoi(date.substr(0, 4)); }

// Actif and Passif rows carry section names, so the writers print a heading where the section
// changes and the CSV gains a "Partie" column. Passif rows leave Brut and Amort. blank and put
// their amount under Net.
void fill_bilan(Document& doc, const Json& data) {
  doc.columns = {{"Réf.", false, 0.6}, {"Libellé", false, 3.7}, {"Brut", true, 1.4},
                 {"Amort. et dépréc.", true, 1.4}, {"Net", true, 1.4}, {"Net N-1", true, 1.4}};
  for (const Json& l : data["actif"]) {
    doc.rows.push_back({"Actif", {str(l["code"]), str(l["libelle"]), figure(l["brut"]), figure(l["amortissements"]),
                                  figure(l["net"]), figure(l["net_precedent"])}, l["total"].get<bool>()});
  }
  for (const Json& l : data["passif"]) {
    doc.rows.push_back({"Passif", {str(l["code"]), str(l["libelle"]), text_cell(""), text_cell(""),
                                   figure(l["montant"]), figure(l["montant_precedent"])}, l["total"].get<bool>()});
  }
}

// These rows have no section, so the CSV of a compte de résultat has no "Partie" column.
void fill_resultat(Document& doc, const Json& data) {
  doc.columns = {{"Réf.", false, 0.6}, {"Libellé", false, 5}, {"Exercice", true, 1.5},
                 {"Exercice précédent", true, 1.5}};
  for (const Json& l : data) {
    doc.rows.push_back({"", {str(l["code"]), str(l["libelle"]), figure(l["montant"]), figure(l["montant_precedent"])},
                        l["total"].get<bool>()});
  }
}

// The six columns: opening balance, the period's movements, closing balance.
void fill_balance(Document& doc, const Json& data) {
  // Opening and closing sides use nonzero, so only the side that holds the balance shows a figure.
  // Debit and Crédit use number, so they always show a figure, even 0.
  doc.columns = {{"Compte", false, 0.8},          {"Intitulé", false, 2.6},      {"Ouverture débit", true, 1.2},
                 {"Ouverture crédit", true, 1.2}, {"Débit", true, 1.2},          {"Crédit", true, 1.2},
                 {"Clôture débit", true, 1.2},    {"Clôture crédit", true, 1.2}};
  for (const Json& r : data["comptes"]) {
    doc.rows.push_back({"", {str(r["compte"]), str(r["intitule"]), nonzero(r["ouverture_debiteur"]),
                             nonzero(r["ouverture_crediteur"]), number(r["debit"]), number(r["credit"]),
                             nonzero(r["cloture_debiteur"]), nonzero(r["cloture_crediteur"])}});
  }
  const Json& t = data["totaux"];
  doc.rows.push_back({"", {text_cell(""), text_cell("Totaux"), figure(t["ouverture_debiteur"]),
                           figure(t["ouverture_crediteur"]), figure(t["debit"]), figure(t["credit"]),
                           figure(t["cloture_debiteur"]), figure(t["cloture_crediteur"])}, true});
}

void fill_grand_livre_page(Document& doc, const Json& page, bool first_page) {
  for (const Json& account : page["comptes"]) {
    // Account "401" with intitulé "Fournisseurs" gives the section "401 — Fournisseurs", which the
    // writers print as the heading.
    const std::string section = account["compte"].get<std::string>() + " — " + account["intitule"].get<std::string>();
    // When an account runs on from the previous page, the first account of the new page has the
    // same section as the last row already added. Its opening-balance row is then not repeated. On
    // the first page nothing counts as a continuation.
    const bool continued = !first_page && !doc.rows.empty() && doc.rows.back().section == section;
    if (!continued) {
      doc.rows.push_back({section, {text_cell(""), text_cell(""), text_cell("Solde d'ouverture"), text_cell(""),
                                    text_cell(""), figure(account["solde_ouverture"])}});
    }
    for (const Json& l : account["lignes"]) {
      doc.rows.push_back({section, {text_cell(format_date(l["date"].get<std::string>())), str(l["piece"]),
                                    str(l["libelle"]), nonzero(l["debit"]), nonzero(l["credit"]), figure(l["solde"])}});
    }
    // The bold closing-balance row is added only when the answer carries a non-null solde_cloture.
    if (!account["solde_cloture"].is_null()) {
      doc.rows.push_back({section, {text_cell(""), text_cell(""), text_cell("Solde de clôture"), text_cell(""),
                                    text_cell(""), figure(account["solde_cloture"])}, true});
    }
  }
}

void fill_stocks(Document& doc, const Json& data) {
  doc.columns = {{"Code", false, 1}, {"Article", false, 2.6}, {"Catégorie", false, 1.6}, {"Quantité", true, 1},
                 {"CMUP", true, 1.3}, {"Valeur", true, 1.4}};
  for (const Json& a : data["articles"]) {
    doc.rows.push_back({"", {str(a["code"]), str(a["nom"]), str(a["categorie"]), number(a["quantite"]),
                             number(a["cmup"]),
                             number(a["valeur"])}});
  }
  // The total row leaves the CMUP column blank; it carries only total quantity and total value.
  doc.rows.push_back({"", {text_cell(""), text_cell("Total"), text_cell(""), figure(data["total_quantite"]),
                           text_cell(""), figure(data["total_valeur"])}, true});
}

void fill_achats(Document& doc, const Json& data) {
  doc.columns = {{"Date", false, 1}, {"Référence", false, 1.4}, {"Fournisseur", false, 2.4}, {"Statut", false, 1.2},
                 {"Montant", true, 1.4}};
  for (const Json& a : data["achats"]) {
    doc.rows.push_back({"", {text_cell(format_date(a["date"].get<std::string>())), str(a["reference"]),
                             str(a["fournisseur"]), str(a["statut"]), figure(a["montant"])}});
  }
  doc.rows.push_back({"", {text_cell(""), text_cell("Total"), text_cell(""), text_cell(""), figure(data["total"])}, true});
}

Result<void> fill_grand_livre(store::Session& db, Document& doc, const ExportRequest& request) {
  doc.columns = {{"Date", false, 1}, {"Pièce", false, 1.4}, {"Libellé", false, 3}, {"Débit", true, 1.3},
                 {"Crédit", true, 1.3}, {"Solde", true, 1.4}};
  // The grand livre is read in pages of 5000 lines. Each answer's "suivant" is sent back as
  // "apres" until it comes back null, so the whole period lands in one document. A failure on any
  // page abandons the document.
  Json args{{"du", request.du}, {"au", request.au}, {"brouillard", request.brouillard}, {"limite", 5000}};
  for (bool first = true;; first = false) {
    auto page = get_grand_livre(db, args);
    if (!page) return page.failure();
    fill_grand_livre_page(doc, *page, first);
    if ((*page)["suivant"].is_null()) return {};
    args["apres"] = (*page)["suivant"];
  }
}

// A text under `key`, nothing when absent or null.
Result<std::optional<std::string>> optional_text(const Json& args, const char* key) {
  // core::args::optional gives nullptr when the key yields no value. Any present value that is not
  // text is refused, naming the key.
  const Json* value = core::args::optional(args, key);
  if (value == nullptr) return std::optional<std::string>();
  if (!value->is_string()) return make_error(std::string("« ") + key + " » doit être un texte.");
  return std::optional<std::string>(value->get<std::string>());
}

}  // namespace

// Reads rapport, format, the period and brouillard in that order, and returns the first failure. A
// missing rapport and an unknown one get the same refusal. Only the exact texts "pdf" and "csv"
// are accepted, so "PDF" is refused.
Result<ExportRequest> read_export_request(const Json& args) {
  ExportRequest request;
  auto rapport = optional_text(args, "rapport");
  if (!rapport) return rapport.failure();
  if (!*rapport || !kind_of(**rapport)) return make_error("Ce rapport n'existe pas.");
  request.rapport = **rapport;
  auto format = optional_text(args, "format");
  if (!format) return format.failure();
  if (!*format || (**format != "pdf" && **format != "csv")) {
    return make_error("Le format d'export doit être « pdf » ou « csv ».");
  }
  request.format = **format;
  auto period = core::args::period(args);
  if (!period) return period.failure();
  request.du = period->du, request.au = period->au;
  auto brouillard = core::args::flag(args, "brouillard");
  if (!brouillard) return brouillard.failure();
  request.brouillard = *brouillard;
  return request;
}

// For example, bilan with au "2026-12-31" in pdf gives "bilan-2026-12-31.pdf". An unknown report
// takes the stem "rapport".
std::string suggested_file_name(const ExportRequest& request) {
  const Kind* kind = kind_of(request.rapport);
  return std::string(kind ? kind->file : "rapport") + "-" + request.au + "." + request.format;
}

Result<Document> report_document(store::Session& db, const ExportRequest& request, const Letterhead& company,
                                 const std::string& today) {
  // The heading comes from the letterhead. Each branch then stores its report's answer in data and
  // fills the table only on success; the check after the branches returns any failure. The grand
  // livre fills itself and leaves data null, which passes that check.
  const Kind* kind = kind_of(request.rapport);
  if (!kind) return make_error("Ce rapport n'existe pas.");
  Document doc;
  doc.title = kind->title;
  doc.company = company.name;
  doc.company_lines = company.lines;
  doc.logo = company.logo;
  // Only reports that take a brouillard argument are marked provisional. The stock state and the
  // purchases journal never are, even when drafts are asked for.
  doc.provisional = request.brouillard && request.rapport != "etat_stocks" && request.rapport != "journal_achats";
  doc.period = "Du " + format_date(request.du) + " au " + format_date(request.au);
  // The exercice is taken from the period's end, so au "2026-06-30" asks for exercice 2026.
  const int year = year_of(request.au);
  Result<Json> data = Json(nullptr);
  if (request.rapport == "bilan") {
    // The period line is replaced here, for example "Exercice 2026 — au 31/12/2026".
    doc.period = "Exercice " + std::to_string(year) + " — au " + format_date(request.au);
    data = get_bilan(db, {{"exercice", year}, {"au", request.au}, {"brouillard", request.brouillard}});
    if (data) fill_bilan(doc, *data);
  } else if (request.rapport == "compte_resultat") {
    doc.period = "Exercice " + std::to_string(year) + " — " + doc.period;
    data = get_compte_resultat(db, {{"exercice", year}, {"du", request.du}, {"au", request.au},
                                    {"brouillard", request.brouillard}});
    if (data) fill_resultat(doc, *data);
  } else if (request.rapport == "balance") {
    data = get_balance(db, {{"du", request.du}, {"au", request.au}, {"brouillard", request.brouillard}});
    if (data) fill_balance(doc, *data);
  } else if (request.rapport == "grand_livre") {
    auto filled = fill_grand_livre(db, doc, request);
    if (!filled) return filled.failure();
  } else if (request.rapport == "etat_stocks") {
    // As at the period's end, unless that is still to come.
    const std::string au = request.au.empty() || request.au > today ? today : request.au;
    doc.period = "Stock au " + format_date(au);
    data = get_etat_stocks(db, {{"date", au}});
    if (data) fill_stocks(doc, *data);
  } else {
    // This branch is reached only for journal_achats, the one kind left, since kind_of has already
    // matched. It is given only the period.
    data = get_journal_achats(db, {{"du", request.du}, {"au", request.au}});
    if (data) fill_achats(doc, *data);
  }
  if (!data) return data.failure();
  return doc;
}

Result<void> write_report_file(const Document& document, const std::string& format, const std::string& path) {
  // Any format other than "pdf" is written as CSV. The lambda reports success only when every byte
  // of the text reaches the file.
  if (format == "pdf") return write_pdf(document, path);
  const std::string csv = to_csv(document);
  return write_whole_file(path, [&](std::FILE* file) { return std::fwrite(csv.data(), 1, csv.size(), file) == csv.size(); });
}

Result<Json> export_to(store::Session& db, const ExportRequest& request, const std::string& path,
                       const Letterhead& company, const std::string& today) {
  // The answer is the path written, once both the document and the file have succeeded.
  auto document = report_document(db, request, company, today);
  if (!document) return document.failure();
  auto written = write_report_file(*document, request.format, path);
  if (!written) return written.failure();
  return Json(path);
}

SaveDialogText save_dialog_text(const ExportRequest& request) {
  // The dialog's title, filter label and pattern follow the format; anything other than "pdf" gets
  // the CSV set.
  if (request.format == "pdf") return {"Exporter le rapport", "Document PDF (*.pdf)", "*.pdf"};
  return {"Exporter le rapport", "Fichier CSV (*.csv)", "*.csv"};
}

}  // namespace reports
