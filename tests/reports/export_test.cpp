// exporter_rapport's files from a real books file: the Bilan of the example
// as PDF (read back with pdftotext) and the balance as CSV (parsed).
#include "reports/export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "store/record_commands.h"
#include "tests/exports/csv_cells.h"
#include "tests/on_file.h"
#include "tests/reports/books_fixture.h"

using namespace reports;
using csv_test::csv_cells;
using csv_test::kFormulaTexts;

namespace {

using Export = BooksFixture;

// Reads the file in binary mode so that CR bytes and the byte-order mark reach the parser as
// written; a file that cannot be opened yields an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs pdftotext in layout mode with its output sent to stdout ("-"), then reads the pipe in
// 4096-byte chunks until fread returns 0.
std::string pdf_text(const std::filesystem::path& path) {
  std::FILE* pipe = popen(("pdftotext -layout '" + path.string() + "' -").c_str(), "r");
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  // The first three bytes are dropped whatever they hold, so a text shorter than three bytes makes
  // substr throw std::out_of_range.
  std::istringstream in(text.substr(3));  // after the byte-order mark
  for (std::string line; std::getline(in, line);) {
    // Strips the CR of CRLF line endings so that cells compare equal to plain strings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, ';')) cells.push_back(cell);
    // getline on ';' yields nothing for a final empty field ("a;b;" gives only a and b), so the
    // empty last cell is added back here.
    if (!line.empty() && line.back() == ';') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

// Parses the arguments first and passes any refusal message through unchanged, then builds the
// report in a store session with a fixed letterhead and the date 2025-02-01.
Result<Document> document(BooksFixture& books, const Json& args) {
  auto request = read_export_request(args);
  if (!request) return make_error(request.error());
  return books.with_session([&](store::Session& session) {
    return report_document(session, *request, reports::Letterhead{"SARL Exemple"}, "2025-02-01");
  });
}

TEST_F(Export, BilanOfTheExampleAsPdf) {
  enter_example();
  auto doc = document(*this, Json{{"rapport", "bilan"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}, {"format", "pdf"}});
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto path = dir_ / "bilan.pdf";
  ASSERT_TRUE(write_report_file(*doc, "pdf", path.string()).ok());
  const std::string text = pdf_text(path);
  // 19 082 000 and 19 052 000 are the actif's brut and net totals, and 2 305 000 is the period's
  // result; the Bilan must run to two pages.
  for (const char* expected : {"Bilan", "SARL Exemple", "Exercice 2025 — au 31/01/2025", "Actif", "Passif",
                               "TOTAL GENERAL", "19 052 000", "19 082 000", "2 305 000", "Page 1 / 2", "Page 2 / 2"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // Without the brouillard flag, the document must not carry the provisional mark.
  EXPECT_EQ(text.find("PROVISOIRE"), std::string::npos);
}

TEST_F(Export, BalanceOfTheExampleAsCsv) {
  enter_example();
  auto request = read_export_request(Json{{"rapport", "balance"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}, {"format", "csv"}});
  ASSERT_TRUE(request.ok()) << request.error();
  const auto path = dir_ / "balance.csv";
  auto written = with_session([&](store::Session& session) {
    return export_to(session, *request, path.string(), reports::Letterhead{"SARL Exemple"}, "2025-02-01");
  });
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, Json(path.string()));
  const auto rows = csv_rows(read_file(path));
  // One header row, one row for each of the 23 accounts in the example's balance, and the totals
  // row.
  ASSERT_EQ(rows.size(), 1 + 23 + 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Compte", "Intitulé", "Ouverture débit", "Ouverture crédit", "Débit",
                                                "Crédit", "Clôture débit", "Clôture crédit"}));
  // The opening columns stay empty, a movement of zero is written as "0", and the closing amount
  // appears only on the side where the account's balance falls.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1013", "Capital souscrit, appelé, versé, non amorti", "", "", "0",
                                                "10000000", "", "10000000"}));
  // The opening totals are written as "0", unlike the accounts' empty opening cells; movements
  // total 41708000 on each side and closing balances 24277000.
  EXPECT_EQ(rows.back(),
            (std::vector<std::string>{"", "Totaux", "0", "0", "41708000", "41708000", "24277000", "24277000"}));
}

TEST_F(Export, ProvisionalGrandLivreCarriesTheMark) {
  enter_example();
  // The draft voucher is added but never validated, so only a request with brouillard set includes
  // it.
  add("2025-01-31", "OD", "Brouillon", {{"6055", "Fournitures", 10000, 0}, {"5711", "Caisse", 0, 10000}});
  auto doc = document(*this, Json{{"rapport", "grand_livre"}, {"du", "2025-01-01"}, {"au", "2025-01-31"},
                                  {"format", "pdf"}, {"brouillard", true}});
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto path = dir_ / "gl.pdf";
  ASSERT_TRUE(write_report_file(*doc, "pdf", path.string()).ok());
  const std::string text = pdf_text(path);
  EXPECT_NE(text.find("PROVISOIRE"), std::string::npos);
  EXPECT_NE(text.find("5711 — Caisse en monnaie nationale"), std::string::npos);
  // The cash account's 200000 debit, less 59000 and then the draft's 10000, leaves 131000.
  EXPECT_NE(text.find("131 000"), std::string::npos);  // the cash after the draft
  // Matches the bank's 20000000 − 6439000 from the 5211 totals.
  EXPECT_NE(text.find("13 561 000"), std::string::npos);
}

TEST_F(Export, RefusesUnknownReportsFormatsAndPeriods) {
  // Each case must be refused with this exact French message, including the inverted period and an
  // au that is not a date.
  const std::pair<Json, const char*> cases[] = {
      {Json{{"rapport", "tresorerie"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}, {"format", "pdf"}}, "Ce rapport n'existe pas."},
      {Json{{"rapport", "bilan"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}, {"format", "xlsx"}}, "Le format d'export doit être « pdf » ou « csv »."},
      {Json{{"rapport", "bilan"}, {"du", "2025-02-01"}, {"au", "2025-01-31"}, {"format", "csv"}}, "La période est inversée : « du » est après « au »."},
      {Json{{"rapport", "bilan"}, {"du", "2025-01-01"}, {"au", "../../etc"}, {"format", "csv"}}, "La date de fin (au) doit être une date valide (AAAA-MM-JJ)."},
  };
  for (const auto& [args, message] : cases) {
    auto request = read_export_request(args);
    ASSERT_FALSE(request.ok()) << args.dump();
    EXPECT_EQ(request.error(), message);
  }
  // The expected name turns the report's underscore into a hyphen, ends with the au date and takes
  // its extension from the format.
  EXPECT_EQ(suggested_file_name(*read_export_request(Json{{"rapport", "compte_resultat"}, {"du", "2025-01-01"},
                                                          {"au", "2025-01-31"}, {"format", "csv"}})),
            "compte-de-resultat-2025-01-31.csv");
}

// Texts that begin with =, +, -, @, a tab or a CR get a leading apostrophe, while "a=b" and "601"
// stay as written; the amount -5 stays a bare number. The written form appears twice because both
// the row's text and its text cell pass through the CSV writer.
TEST(ReportCsv, NeutralisesTextsAndKeepsAmountsAsNumbers) {
  const std::pair<std::string, std::string> cases[] = {
      {"=1+1", "'=1+1"}, {"+33 6", "'+33 6"}, {"-5", "'-5"}, {"@SUM(A1)", "'@SUM(A1)"}, {"\tx", "'\tx"},
      {"\rx", "'\rx"}, {"Riz", "Riz"}, {"a=b", "a=b"}, {"601", "601"},
  };
  for (const auto& [text, written] : cases) {
    Document doc;
    doc.columns = {{"Libellé", false, 1}, {"Montant", true, 1}};
    doc.rows = {{text, {text_cell(text), amount_cell(*core::Fcfa::of(-5))}}};
    const auto cells = csv_cells(to_csv(doc));
    EXPECT_EQ(cells, (std::vector<std::string>{"Partie", "Libellé", "Montant", written, written, "-5", ""}))
        << text;
  }
}

TEST_F(Export, EveryReportCsvNeutralisesTheBooksTextsAndKeepsItsNumbers) {
  {
    // Gives account 6055 a formula-like title so that the balance, which carries account titles,
    // has a planted text to neutralise.
    auto added = run(ledger::add_compte, Json{{"compte", {{"numero", "6055"}, {"intitule", kFormulaTexts[0]}}}});
    ASSERT_TRUE(added.ok()) << added.error();
  }
  std::vector<exemple::Line> lines;
  // The lines keep pointers into kFormulaTexts, which outlives them; the 6000 credit balances the
  // voucher only if kFormulaTexts holds six texts of 1000 each.
  for (const std::string& text : kFormulaTexts) lines.push_back({"6055", text.c_str(), 1000, 0});
  lines.push_back({"5711", "Caisse", 0, 6000});
  validate({add("2025-01-15", "OD", "Fournitures", lines)});
  ASSERT_TRUE(test_support::on_file(*db_, store::add_article,
                                    store::Article{std::nullopt, "-5", "@SUM(A1)", 3, 1, 1000, "+33 6"})
                  .ok());
  ASSERT_TRUE(test_support::on_file(*db_, store::add_achat,
                                    store::Achat{std::nullopt, "2025-01-20", "=1+1", "-5", 3000, "Payé"})
                  .ok());
  // Which texts each report carries from the books (the statements' labels
  // are the layout's own).
  const std::pair<const char*, std::vector<std::string>> reports[] = {
      {"bilan", {}},
      {"compte_resultat", {}},
      {"balance", {kFormulaTexts[0]}},
      {"grand_livre", kFormulaTexts},
      {"etat_stocks", {"-5", "@SUM(A1)", "+33 6"}},
      {"journal_achats", {"=1+1", "-5"}},
  };
  // Each report is exported with brouillard set; no cell may run as a formula, and each planted
  // text must appear with its apostrophe.
  for (const auto& [rapport, planted] : reports) {
    auto request = read_export_request(Json{{"rapport", rapport}, {"du", "2025-01-01"}, {"au", "2025-01-31"},
                                            {"format", "csv"}, {"brouillard", true}});
    ASSERT_TRUE(request.ok()) << request.error();
    const auto path = dir_ / (std::string(rapport) + ".csv");
    auto written = with_session([&](store::Session& session) {
      return export_to(session, *request, path.string(), reports::Letterhead{"SARL Exemple"}, "2025-02-01");
    });
    ASSERT_TRUE(written.ok()) << rapport << ": " << written.error();
    const auto cells = csv_cells(read_file(path));
    bool negative_number = false;
    for (const std::string& cell : cells) {
      negative_number = negative_number || (csv_test::is_whole_number(cell) && cell.starts_with('-'));
      EXPECT_FALSE(csv_test::runs_as_formula(cell)) << rapport << ": " << cell;
    }
    for (const std::string& text : planted) {
      EXPECT_NE(std::find(cells.begin(), cells.end(), "'" + text), cells.end()) << rapport << ": " << text;
    }
    // Only charges are booked in this test, so the compte de résultat shows a loss, and that loss
    // must stay a negative number, not neutralised text.
    if (std::string(rapport) == "compte_resultat") EXPECT_TRUE(negative_number) << "the loss is a number";
  }
}

}  // namespace
