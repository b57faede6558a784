// The lists as CSV: what French spreadsheets need (BOM, ";", CRLF), cells
// that cannot break the grid or run as formulas, amounts as whole numbers.
#include "exports/list_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exports/csv_text.h"
#include "store/record_commands.h"
#include "tests/exports/csv_cells.h"
#include "tests/on_file.h"
#include "tests/store/temp_dir.h"

namespace {

using exports::ListName;

// csv_cell quotes a value only when it holds ";", a double quote, LF or CR, and doubles each inner
// quote, so Pouce "2" becomes "Pouce ""2""". Commas, full stops and accented letters stay bare,
// since ";" and not "," splits cells here.
TEST(CsvCell, QuotesOnlyWhatWouldBreakTheGrid) {
  const std::pair<std::string, std::string> cases[] = {
      {"Riz", "Riz"},
      {"", ""},
      {"Sucre; 1 kg", "\"Sucre; 1 kg\""},
      {"Pouce \"2\"", "\"Pouce \"\"2\"\"\""},
      {"ligne 1\nligne 2", "\"ligne 1\nligne 2\""},
      {"fin\r", "\"fin\r\""},
      {"virgule, point.", "virgule, point."},
      {"Élève à côté", "Élève à côté"},
  };
  for (const auto& [value, cell] : cases) EXPECT_EQ(exports::csv_cell(value), cell) << value;
}

// text_value puts an apostrophe before a text whose first character is =, +, -, @, tab or CR, even
// a number-like "-5". "a=b" stays as it is because only the first character counts, and the empty
// text stays empty.
TEST(TextValue, KeepsFormulasFromRunning) {
  const std::pair<std::string, std::string> cases[] = {
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"}, {"+33 6", "'+33 6"}, {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"}, {"\tx", "'\tx"}, {"\rx", "'\rx"}, {"a=b", "a=b"}, {"601", "601"}, {"", ""},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(exports::text_value(text), value) << text;
}

// Cells are joined with ";" and every row ends with CRLF, the last one too. With no rows, the
// document is the byte-order mark alone.
TEST(CsvDocument, StartsWithTheMarkAndEndsEveryLineWithCrLf) {
  EXPECT_EQ(exports::csv_document({{"a", "b;c"}, {"", "d"}}), "\xEF\xBB\xBF" "a;\"b;c\"\r\n;d\r\n");
  EXPECT_EQ(exports::csv_document({}), "\xEF\xBB\xBF");
}

// Each test gets a fresh database file in its own temporary folder. The connection is held by
// pointer because it only exists once open_database has succeeded, which SetUp asserts.
class ListExport : public testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(dir.file("tamarel.db"));
    ASSERT_TRUE(connection.ok());
    db = std::make_unique<store::DbConnection>(std::move(*connection));
  }
  store_test::TempDir dir;
  std::unique_ptr<store::DbConnection> db;
};

TEST_F(ListExport, WritesEachListWithItsHeaderAndWholeAmounts) {
  ASSERT_TRUE(
      test_support::on_file(*db, store::add_article,
                            store::Article{std::nullopt, "RIZ-25", "Riz; sac \"25 kg\"", 12, 5, 18500, "Céréales"})
          .ok());
  ASSERT_TRUE(test_support::on_file(*db, store::add_article,
                                    store::Article{std::nullopt, "=1+1", "Huile\nde palme", 0, 3, 1250000000, "-"})
                  .ok());
  ASSERT_TRUE(test_support::on_file(*db, store::add_achat,
                                    store::Achat{std::nullopt, "2026-12-01", "Sotrac", "BC-001", 2500000, "Payé"})
                  .ok());
  ASSERT_TRUE(test_support::on_file(*db, store::add_ecriture,
                                    store::Ecriture{std::nullopt, "2026-12-02", "601", "Achat riz", 150000, 0, "FA-12"})
                  .ok());

  // Columns follow the header, not the Article fields: the code "=1+1" and the category "-" get
  // the apostrophe, and the name with a LF is quoted. Quantity, threshold and price stay bare
  // whole numbers, even 1250000000.
  EXPECT_EQ(*test_support::on_file(*db, exports::list_csv, ListName::articles),
            "\xEF\xBB\xBF"
            "Code;Nom;Catégorie;Quantité;Seuil min;Prix de vente\r\n"
            "RIZ-25;\"Riz; sac \"\"25 kg\"\"\";Céréales;12;5;18500\r\n"
            "'=1+1;\"Huile\nde palme\";'-;0;3;1250000000\r\n");
  EXPECT_EQ(*test_support::on_file(*db, exports::list_csv, ListName::achats),
            "\xEF\xBB\xBF"
            "Date;Fournisseur;Référence;Montant;Statut\r\n"
            "2026-12-01;Sotrac;BC-001;2500000;Payé\r\n");
  // The entry's piece "FA-12" moves ahead of its account "601"; the account keeps no apostrophe
  // because it starts with a digit.
  EXPECT_EQ(*test_support::on_file(*db, exports::list_csv, ListName::ecritures),
            "\xEF\xBB\xBF"
            "Date;Pièce;Compte;Libellé;Débit;Crédit\r\n"
            "2026-12-02;FA-12;601;Achat riz;150000;0\r\n");
}

// Each formula text goes into every text field of all three lists. The article code gets a counter
// suffix, so codes differ, e.g. "-5" becomes "-53".
TEST_F(ListExport, NoTextOfAnyListRunsAsAFormula) {
  int n = 0;
  for (const std::string& text : csv_test::kFormulaTexts) {
    const std::string code = text + std::to_string(++n);
    ASSERT_TRUE(
        test_support::on_file(*db, store::add_article, store::Article{std::nullopt, code, text, -3, 1, 1000, text})
            .ok())
        << text;
    ASSERT_TRUE(
        test_support::on_file(*db, store::add_achat, store::Achat{std::nullopt, "2026-12-01", text, text, 2500, text})
            .ok())
        << text;
    ASSERT_TRUE(test_support::on_file(*db, store::add_ecriture,
                                      store::Ecriture{std::nullopt, "2026-12-02", text, text, 1500, 0, text})
                    .ok())
        << text;
  }
  // Cells are read back quotes and all, so each text must come out exactly as "'" + text, and no
  // cell may still start a formula.
  for (const ListName list : {ListName::articles, ListName::achats, ListName::ecritures}) {
    const auto cells = csv_test::csv_cells(*test_support::on_file(*db, exports::list_csv, list));
    for (const std::string& cell : cells) EXPECT_FALSE(csv_test::runs_as_formula(cell)) << cell;
    for (const std::string& text : csv_test::kFormulaTexts) {
      EXPECT_NE(std::find(cells.begin(), cells.end(), "'" + text), cells.end()) << text;
    }
  }
  // The quantity -3 starts with "-" but is a whole number, so runs_as_formula lets it pass:
  // numeric columns stay numbers.
  const auto articles = csv_test::csv_cells(*test_support::on_file(*db, exports::list_csv, ListName::articles));
  EXPECT_NE(std::find(articles.begin(), articles.end(), "-3"), articles.end()) << "a quantity stays a number";
}

// With nothing stored, the achats list is still written: the mark and the header line only.
TEST_F(ListExport, AnEmptyListIsItsHeaderAlone) {
  EXPECT_EQ(*test_support::on_file(*db, exports::list_csv, ListName::achats),
            "\xEF\xBB\xBF"
            "Date;Fournisseur;Référence;Montant;Statut\r\n");
}

// Only the three exact lower-case names are read. Case, accents, path parts and table names are
// refused with the same text listing the three. Écritures are offered under the file name
// "journal-".
TEST(ListName, ReadsTheThreeNamesOnly) {
  EXPECT_EQ(*exports::list_name("articles"), ListName::articles);
  EXPECT_EQ(*exports::list_name("achats"), ListName::achats);
  EXPECT_EQ(*exports::list_name("ecritures"), ListName::ecritures);
  for (const char* bad : {"", "Articles", "sqlite_master", "../articles", "écritures"}) {
    auto name = exports::list_name(bad);
    ASSERT_FALSE(name.ok()) << bad;
    EXPECT_EQ(name.error(),
              "unknown list `" + std::string(bad) + "`, expected one of `articles`, `achats`, `ecritures`");
  }
  EXPECT_EQ(exports::suggested_file_name(ListName::ecritures, "2026-12-15"), "journal-2026-12-15.csv");
}

// An existing file is overwritten in full, and no ".partiel" file is left beside it. A path inside
// a folder that does not exist is refused with a French message quoting that path.
TEST(WriteFile, ReplacesWholeOrNotAtAll) {
  store_test::TempDir dir;
  const std::string path = dir.file("liste.csv");
  std::ofstream(path) << "ancien contenu";
  ASSERT_TRUE(exports::write_file(path, "nouveau").ok());
  std::stringstream read;
  read << std::ifstream(path).rdbuf();
  EXPECT_EQ(read.str(), "nouveau");
  EXPECT_FALSE(std::filesystem::exists(path + ".partiel"));

  auto refused = exports::write_file(dir.file("absent/liste.csv"), "x");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Le fichier « " + dir.file("absent/liste.csv") + " » n'a pas pu être écrit.");
}

}  // namespace
