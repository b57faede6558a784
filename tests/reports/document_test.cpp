// The printed and spreadsheet forms of a report, read back as a reader
// would: the PDF through pdftotext, the CSV split on ";".
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reports/document.h"
#include "reports/export.h"

using namespace reports;

namespace {

core::Fcfa francs(std::int64_t n) { return *core::Fcfa::of(n); }

Document sample(int rows, bool provisional) {
  Document d;
  d.title = "Balance générale";
  d.company = "SARL Exemple";
  d.period = "Du 01/01/2025 au 31/01/2025";
  d.provisional = provisional;
  d.columns = {{"Compte", false, 1}, {"Intitulé", false, 3}, {"Débit", true, 1.3}, {"Crédit", true, 1.3}};
  for (int i = 0; i < rows; ++i) {
    d.rows.push_back({i < rows / 2 ? "Classe 4" : "Classe 5",
                      {text_cell(std::to_string(4000 + i)), text_cell("Compte n°" + std::to_string(i) + "; « é »"),
                       amount_cell(francs(1000000 + i)), amount_cell(francs(-(i * 1000)))}});
  }
  d.rows.push_back({"", {text_cell(""), text_cell("Totaux"), amount_cell(francs(41708000)), amount_cell(francs(41708000))}, true});
  return d;
}

std::string pdf_text(const std::string& path) {
  std::string command = "pdftotext -layout '" + path + "' -";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tamarel-doc-" + std::to_string(::getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(Document, AmountsAndDatesAsPrinted) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1\u202f000"}, {41708000, "41\u202f708\u202f000"}, {-4000000, "-4\u202f000\u202f000"},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(format_amount(francs(amount)), text);
  EXPECT_EQ(format_date("2025-01-31"), "31/01/2025");
  EXPECT_EQ(format_date("pas une date"), "pas une date");
}

TEST(Document, PdfCarriesTitleCompanyPeriodPagesAndTotals) {
  TempDir dir;
  const std::string path = (dir.path / "balance.pdf").string();
  ASSERT_TRUE(write_pdf(sample(100, true), path).ok());
  const std::string text = pdf_text(path);
  EXPECT_NE(text.find("Balance générale"), std::string::npos);
  EXPECT_NE(text.find("SARL Exemple"), std::string::npos);
  EXPECT_NE(text.find("Du 01/01/2025 au 31/01/2025"), std::string::npos);
  EXPECT_NE(text.find("PROVISOIRE"), std::string::npos);
  EXPECT_NE(text.find("Page 1 / 3"), std::string::npos);
  EXPECT_NE(text.find("Page 3 / 3"), std::string::npos);
  EXPECT_EQ(text.find("Page 4"), std::string::npos);
  EXPECT_NE(text.find("Totaux"), std::string::npos);
  EXPECT_NE(text.find("41 708 000"), std::string::npos);  // pdftotext reads the narrow spaces as spaces
  EXPECT_NE(text.find("Classe 5"), std::string::npos);
  // The header row is repeated on every page.
  std::size_t headers = 0;
  for (std::size_t at = text.find("Intitulé"); at != std::string::npos; at = text.find("Intitulé", at + 1)) ++headers;
  EXPECT_EQ(headers, 3u);
}

// A label or heading too long for its column goes on over a second line
// (nothing of it lost up to two lines; a longer one ends in "…" on paper,
// though the PDF's text keeps it whole), and the rows below it move down
// rather than overlap it.
TEST(Document, LongTextsWrapOntoASecondLine) {
  TempDir dir;
  const std::string path = (dir.path / "long.pdf").string();
  Document d = sample(0, false);
  d.columns = {{"Compte", false, 1}, {"Intitulé", false, 1.5}, {"Solde débiteur de l'exercice", true, 0.6}};
  const std::string two_lines = "Capital souscrit, appelé, versé, non amorti, dont versé en numéraire fin";
  const std::string too_long = std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z');
  d.rows = {{"", {text_cell("1013"), text_cell(two_lines), amount_cell(francs(1))}},
            {"", {text_cell("1014"), text_cell(too_long), amount_cell(francs(2))}},
            {"", {text_cell("1015"), text_cell("Suivant"), amount_cell(francs(3))}}};
  ASSERT_TRUE(write_pdf(d, path).ok());
  std::string text = pdf_text(path);
  for (const char* word : {"Capital", "numéraire fin", "Solde", "l'exercice", "Suivant"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
  // Wrapped, not cut (the PDF's text keeps a cut label whole on its line):
  // the heading's start is above the other headings, the label's end below
  // its account number, and the next row comes after it.
  std::istringstream lines(text);
  std::vector<std::string> order;
  for (std::string line; std::getline(lines, line);) {
    for (const char* mark : {"Solde", "Compte", "1013", "fin", "1014", "1015"}) {
      if (line.find(mark) != std::string::npos) {
        order.push_back(mark);
        break;
      }
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Solde", "Compte", "1013", "fin", "1014", "1015"}));
}

TEST(Document, PdfOfAValidatedReportIsNotMarkedProvisional) {
  TempDir dir;
  const std::string path = (dir.path / "b.pdf").string();
  ASSERT_TRUE(write_pdf(sample(3, false), path).ok());
  EXPECT_EQ(pdf_text(path).find("PROVISOIRE"), std::string::npos);
}

TEST(Document, PdfToAFolderThatDoesNotExistIsRefusedInFrench) {
  auto written = write_pdf(sample(3, false), "/nonexistent-folder/x.pdf");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Impossible d'écrire le fichier /nonexistent-folder/x.pdf.");
}

// Texts a PDF cannot carry as they are (noncharacters, controls, broken
// UTF-8) are drawn as a visible U+FFFD, wherever they sit: the file is
// written whole and the rest of the text reads as typed.
TEST(Document, UnprintableCharactersAreDrawnAsAReplacement) {
  const std::pair<std::string, const char*> cases[] = {
      {"Riz\xEF\xBF\xBE" "blanc", "U+FFFE"},
      {"Riz\xEF\xBF\xBF" "blanc", "U+FFFF"},
      {"Riz\xEF\xB7\x90" "blanc", "U+FDD0"},
      {"Riz\xF0\x9F\xBF\xBF" "blanc", "U+1FFFF"},
      {"Riz\xF4\x8F\xBF\xBE" "blanc", "U+10FFFE"},
      {"Riz\x01" "blanc", "a C0 control"},
      {"Riz\x7F" "blanc", "DEL"},
      {"Riz\xC2\x85" "blanc", "a C1 control"},
      {"Riz\xFF" "blanc", "broken UTF-8"},
      {"Riz\xE2\x82" "blanc", "a cut sequence"},
  };
  TempDir dir;
  const std::string path = (dir.path / "r.pdf").string();
  for (const auto& [text, what] : cases) {
    Document d = sample(2, false);
    d.title = text;
    d.company = text;
    d.period = text;
    d.columns[1].name = text;
    d.rows[0].section = text;
    d.rows[0].cells[1] = text_cell(text);
    auto written = write_pdf(d, path);
    ASSERT_TRUE(written.ok()) << what << ": " << written.error();
    const std::string printed = pdf_text(path);
    std::size_t replaced = 0;
    for (std::size_t at = printed.find("Riz\uFFFDblanc"); at != std::string::npos;
         at = printed.find("Riz\uFFFDblanc", at + 1)) {
      ++replaced;
    }
    EXPECT_GE(replaced, 5u) << what << "\n" << printed;
    EXPECT_NE(printed.find("Page 1 / 1"), std::string::npos) << what;
  }
}

// The file a document is written to is whole or absent: a write that fails
// half-way (here the process may write no more than a few bytes to any
// file) leaves no part of it, no temporary file beside it, and an older
// file of that name as it was.
TEST(Document, AFailedWriteLeavesNoPartialFileAndTheOldOneIntact) {
  struct FileSizeLimit {
    rlimit before{};
    explicit FileSizeLimit(rlim_t bytes) {
      std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &before);
      rlimit limited = before;
      limited.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
  };
  const auto names_in = [](const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  };
  for (const char* format : {"pdf", "csv"}) {
    for (const bool existing : {false, true}) {
      TempDir dir;
      const std::string path = (dir.path / (std::string("balance.") + format)).string();
      if (existing) std::ofstream(path) << "ancien contenu";
      Result<void> written;
      {
        FileSizeLimit limit(200);
        written = write_report_file(sample(100, false), format, path);
      }
      ASSERT_FALSE(written.ok()) << format;
      EXPECT_EQ(written.error(), "Impossible d'écrire le fichier " + path + ".");
      if (existing) {
        std::stringstream kept;
        kept << std::ifstream(path).rdbuf();
        EXPECT_EQ(kept.str(), "ancien contenu") << format;
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{std::string("balance.") + format});
      } else {
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{}) << format;
      }
      // Once the write can succeed, the whole file replaces the old one.
      ASSERT_TRUE(write_report_file(sample(100, false), format, path).ok()) << format;
      EXPECT_GT(std::filesystem::file_size(path), 200u);
      EXPECT_EQ(names_in(dir.path), std::vector<std::string>{std::string("balance.") + format});
    }
  }
}

TEST(Document, CsvHasAHeaderRowSemicolonsAndPlainAmounts) {
  const std::string csv = to_csv(sample(2, false));
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
  std::istringstream in(csv.substr(3));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Partie;Compte;Intitulé;Débit;Crédit\r");
  std::getline(in, line);
  EXPECT_EQ(line, "Classe 4;4000;\"Compte n°0; « é »\";1000000;0\r");
  std::getline(in, line);
  EXPECT_EQ(line, "Classe 5;4001;\"Compte n°1; « é »\";1000001;-1000\r");
  std::getline(in, line);
  EXPECT_EQ(line, ";;Totaux;41708000;41708000\r");
  EXPECT_FALSE(std::getline(in, line));
}

TEST(Document, CsvQuotesQuotesAndLineBreaks) {
  Document d;
  d.columns = {{"Libellé"}};
  d.rows = {{"", {text_cell("dit \"ok\"\nfin")}}};
  EXPECT_EQ(to_csv(d), "\xEF\xBB\xBFLibellé\r\n\"dit \"\"ok\"\"\nfin\"\r\n");
}

}  // namespace
