// exporter_facture's PDF from a real books file: the example's sale V-001
// (200 A at 22 500, 100 B at 15 000, TVA 18 %) validated through the trade
// commands, written as PDF and read back with pdftotext (the company's
// identity at the head, the client's address, the amount's sentence);
// drafts and missing sales are refused.
#include "reports/invoice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "store/record_commands.h"
#include "tests/on_file.h"
#include "tests/reports/books_fixture.h"
#include "tests/trade/trade_call.h"

using namespace reports;

namespace {

// Letterhead used by every export in this file: the company name, then its two lines, which the
// first test expects back in the PDF text; the logo test copies it and sets a logo on the copy.
const Letterhead kCompany{"SARL Exemple", {"SARL — NINEA 0012345 2G3 — RCCM SN-DKR-2020-B-123", "Rue 10, Dakar"}};

// Builds on BooksFixture, whose db_ holds the books file and whose dir_ is where the tests write
// their PDFs.
class Invoice : public BooksFixture {
 protected:
  // Runs a trade command on the books file. A refusal fails the test without stopping it, naming
  // the command and its error, and yields an empty Json so the caller can go on.
  Json call(const std::string& name, const Json& args) {
    auto answer = trade_test::call(*db_, name, args);
    EXPECT_TRUE(answer.ok()) << name << ": " << answer.error();
    return answer.ok() ? *answer : Json();
  }

  // The example's goods received, and sale V-001 to Kone as a draft; returns its id.
  std::int64_t draft_sale() {
    // The second name carries guillemets and an ampersand, so the first test checks that such
    // characters reach the PDF text unchanged.
    for (const auto& [code, nom] : {std::pair{"MAR-A", "Marchandise A"}, std::pair{"MAR-B", "Marchandise « B » & cie"}}) {
      EXPECT_TRUE(test_support::on_file(*db_, store::add_article,
                                        store::Article{std::nullopt, code, nom, 0, 0, 0, "Marchandises"})
                      .ok());
    }
    // A purchase of 300 A at 10 000 and 200 B at 5 000, then received, so the sale below of 200 A
    // and 100 B stays within the quantities bought.
    const Json achat = call("add_achat_detaille", {{"achat", {{"date", "2025-01-05"}, {"fournisseur", "Diallo"}, {"reference", "F-001"},
        {"lignes", Json::array({{{"article", "MAR-A"}, {"quantite", 300}, {"prix_unitaire", 10000}},
                                {{"article", "MAR-B"}, {"quantite", 200}, {"prix_unitaire", 5000}}})}}}});
    call("recevoir_achat", {{"id", achat["achat"]["id"]}});
    // The sale is left a draft: the tests that need an invoice validate it themselves, and the
    // refusal test relies on it still being a draft.
    return call("add_vente", {{"vente", {{"date", "2025-01-10"}, {"client", "Kone"},
        {"lignes", Json::array({{{"article", "MAR-A"}, {"quantite", 200}, {"prix_unitaire", 22500}},
                                {{"article", "MAR-B"}, {"quantite", 100}, {"prix_unitaire", 15000}}})}}}})["vente"]["id"];
  }

  std::string pdf_text(const std::filesystem::path& path) {
    // -layout keeps each printed row on one text line, and the trailing "-" sends the text to the
    // pipe instead of a file, so the whole page can be searched with find.
    std::FILE* pipe = popen(("pdftotext -layout '" + path.string() + "' -").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
  }
};

// "1 234" as pdftotext reads back the narrow no-break spaces between thousands.
std::string grouped(const std::string& digits) {
  // Puts a space before each digit whose count of remaining digits is a multiple of 3. For
  // "4500000" (7 digits) spaces go before indexes 1 and 4, giving "4 500 000"; "22500" gives "22
  // 500".
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += " ";
    text += digits[i];
  }
  return text;
}

TEST_F(Invoice, TheValidatedSaleAsPdfCarriesItsNumberClientLinesAndTotals) {
  const std::int64_t id = draft_sale();
  // Validation gives the sale its invoice number; the refusal test shows that a draft has no
  // invoice.
  call("valider_vente", {{"id", id}});
  auto lock = db_->lock();
  store::sqlite::Session session(lock.get());
  // The file name is built from the invoice number FV-2025-0001, the first of 2025 in this books
  // file.
  EXPECT_EQ(*invoice_file_name(session, id), "facture-FV-2025-0001.pdf");
  const auto path = dir_ / "facture.pdf";
  // The client's address and NINEA are written straight into the tiers table, so the export must
  // read them from there; they come back as one line joined by a dash.
  ASSERT_TRUE(session.exec("UPDATE tiers SET adresse = 'Avenue Bourguiba, Dakar', ninea = '0099887' "
                           "WHERE nom = 'Kone'").ok());
  auto written = export_invoice_to(session, id, path.string(), kCompany);
  ASSERT_TRUE(written.ok()) << written.error();
  // On success the export answers with the path it wrote.
  EXPECT_EQ(*written, Json(path.string()));
  std::ifstream file(path, std::ios::binary);
  // The first five bytes must be the PDF signature "%PDF-".
  std::string head(5, '\0');
  file.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  const std::string text = pdf_text(path);
  // Expected amounts: 200 × 22 500 = 4 500 000 and 100 × 15 000 = 1 500 000 make 6 000 000 HT. 18
  // % of that is 1 080 000 TVA, giving 7 080 000 TTC, the figure spelled out in the closing
  // sentence.
  for (const std::string expected :
       {std::string("SARL Exemple"), std::string("NINEA 0012345 2G3 — RCCM SN-DKR-2020-B-123"),
        std::string("Rue 10, Dakar"), std::string("Facture FV-2025-0001"), std::string("10/01/2025"),
        std::string("Client : Kone"), std::string("Avenue Bourguiba, Dakar — NINEA 0099887"),
        std::string("Arrêtée la présente facture à la somme de 7 080 000 FCFA toutes taxes comprises."), std::string("Marchandise « B » & cie"), std::string("Total HT"),
        std::string("TVA 18 %"), std::string("Total TTC"), grouped("22500"), grouped("4500000"), grouped("6000000"),
        grouped("1080000"), grouped("7080000"), std::string("Page 1 / 1")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The client is named by his identity, not by an internal account.
  EXPECT_EQ(text.find("4111001"), std::string::npos) << text;
  // The lines in the sale's order, then the totals in that order.
  EXPECT_LT(text.find("MAR-A"), text.find("MAR-B"));
  EXPECT_LT(text.find("Total HT"), text.find("TVA 18 %"));
  EXPECT_LT(text.find("TVA 18 %"), text.find("Total TTC"));
  EXPECT_LT(text.find("Total TTC"), text.find("Arrêtée la présente facture"));
  // Setting TAMAREL_KEEP_INVOICE to a path keeps a copy of the generated PDF there, overwriting
  // any file already present.
  if (const char* keep = std::getenv("TAMAREL_KEEP_INVOICE")) std::filesystem::copy_file(path, keep,
                                                                 std::filesystem::copy_options::overwrite_existing);
}

// The logo, PNG or JPEG, is drawn at the head; bytes that are no image, or
// an image too large to draw, leave the page without one rather than
// failing the export.
TEST_F(Invoice, TheCompanysLogoIsDrawnAtTheHead) {
  const std::int64_t id = draft_sale();
  call("valider_vente", {{"id", id}});
  auto lock = db_->lock();
  store::sqlite::Session session(lock.get());
  // A 2 × 1 PNG, and a 1 × 1 baseline JPEG.
  const std::string png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00"
      "\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      70);
  // Built from pieces with explicit lengths because the bytes include zeros, which would end a
  // plain string literal.
  const std::string jpeg = std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) +
                           std::string("\xff\xc0\0\x0b\x08\0\x01\0\x01\x01\x01\x11\0", 13) + std::string("\xff\xd9", 2);
  struct Case {
    std::string logo;
    std::string images;  // what pdfimages lists
  };
  // A header that declares 30 000 × 30 000 pixels: left out before anything is decoded.
  std::string huge = png;
  // Overwrites eight bytes at offset 16 in place, so the copy keeps the PNG's length and all its
  // other bytes.
  huge.replace(16, 8, std::string("\0\0\x75\x30\0\0\x75\x30", 8));
  // Both unusable logos expect no image listed, yet the export must still succeed and the company
  // name must still be printed.
  for (const Case& c : {Case{png, "2 1"}, Case{jpeg, "1 1"}, Case{"not an image", ""}, Case{huge, ""}}) {
    Letterhead company = kCompany;
    company.logo = c.logo;
    const auto path = dir_ / "facture-logo.pdf";
    ASSERT_TRUE(export_invoice_to(session, id, path.string(), company).ok());
    EXPECT_NE(pdf_text(path).find("SARL Exemple"), std::string::npos);
    // pdfimages -list prints two header lines, hence NR > 2; columns 4 and 5 are each image's
    // width and height, one line per image.
    std::FILE* pipe = popen(("pdfimages -list '" + path.string() + "' | awk 'NR > 2 {print $4, $5}'").c_str(), "r");
    std::string listed;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) listed.append(buffer, n);
    pclose(pipe);
    // An empty expectation means nothing listed at all; otherwise exactly one image line, with its
    // newline.
    EXPECT_EQ(listed, c.images.empty() ? "" : c.images + "\n") << c.images;
  }
}

TEST_F(Invoice, ADraftAMissingSaleOrABadRequestIsRefusedAndNothingIsWritten) {
  // The sale is not validated, which the first case's draft refusal needs.
  const std::int64_t id = draft_sale();
  auto lock = db_->lock();
  store::sqlite::Session session(lock.get());
  const auto path = dir_ / "facture.pdf";
  struct Case {
    std::int64_t id;
    std::string error;
  };
  // Each refusal must come from both the export and invoice_file_name with the same message, and
  // must leave no file at the path.
  for (const Case& c : {Case{id, "La vente n° " + std::to_string(id) + " est un brouillon : seule une vente validée a une facture."},
                        Case{999, "Vente introuvable : 999."}}) {
    auto written = export_invoice_to(session, c.id, path.string(), kCompany);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), c.error);
    EXPECT_EQ(invoice_file_name(session, c.id).error(), c.error);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // A missing id, an id given as a string, zero, a fraction and a non-object all get the same
  // message, while a whole number such as 7 is read as the sale's id.
  for (const Json& args : {Json::object(), Json{{"id", "1"}}, Json{{"id", 0}}, Json{{"id", 1.5}}, Json::array()}) {
    auto read = read_invoice_request(args);
    ASSERT_FALSE(read.ok()) << args.dump();
    EXPECT_EQ(read.error(), "Indiquez la vente (id) dont la facture est à exporter.");
  }
  EXPECT_EQ(*read_invoice_request({{"id", 7}}), 7);
}

TEST_F(Invoice, ARateWithDecimalsIsPrintedTheFrenchWay) {
  ASSERT_TRUE(
      test_support::on_file(*db_, store::add_article, store::Article{std::nullopt, "S", "Service", 5, 0, 100, "X"})
          .ok());
  // A sale with its own TVA rate of 19.25 over a single line of 1 × 1 000.
  const Json sale = call("add_vente", {{"vente", {{"date", "2025-03-01"}, {"client", "Kone"}, {"taux_tva", 19.25},
      {"lignes", Json::array({{{"article", "S"}, {"quantite", 1}, {"prix_unitaire", 1000}}})}}}});
  call("valider_vente", {{"id", sale["vente"]["id"]}});
  // invoice_document builds the document's rows without writing a file, so its cells can be
  // checked directly.
  auto doc = with_session([&](store::Session& session) {
    return invoice_document(session, sale["vente"]["id"], kCompany);
  });
  ASSERT_TRUE(doc.ok()) << doc.error();
  // One sale line followed by three total rows; row 2 carries the rate, printed with a decimal
  // comma.
  ASSERT_EQ(doc->rows.size(), 4u);
  EXPECT_EQ(doc->rows[2].cells[1].text, "TVA 19,25 %");
  EXPECT_EQ(doc->rows[2].cells[4].number, 193);  // 192.5 rounded half away from zero
  // The last of the total rows is the one set in bold.
  EXPECT_TRUE(doc->rows[3].bold);
}

}  // namespace
