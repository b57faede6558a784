// The invoice of a sale as a document (see invoice.h).
#include "reports/invoice.h"

#include "core/money.h"
#include "core/money_text.h"
#include "store/query.h"

namespace reports {
namespace {

using core::Fcfa;

struct Sale {
  std::string numero, date, client, compte, etat;
  std::string adresse, ninea, rccm, telephone;  // the client's
  std::int64_t taux = 0;  // hundredths of a percent
  Fcfa ht, tva, ttc;
};

// Columns are taken by index, not in struct order: the client's address fields are columns 9 to
// 12, the rate is column 5 and the three totals are 6 to 8. The first amount that fails to read
// ends the row with that failure.
Result<Sale> read_sale(store::Query& row) {
  Sale sale{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(9), row.text(10),
            row.text(11), row.text(12), row.integer(5), {}, {}, {}};
  for (auto [column, into] : {std::pair{6, &sale.ht}, std::pair{7, &sale.tva}, std::pair{8, &sale.ttc}}) {
    auto amount = row.amount(column);
    if (!amount) return amount.failure();
    *into = *amount;
  }
  return sale;
}

Result<Sale> load_sale(store::Session& db, std::int64_t id) {
  // The answer is nested three deep: the query's own Result, an empty optional when no sale has
  // this id, then read_sale's Result. The checks below unwrap them in that order.
  auto found = store::query_one<Result<Sale>>(
      db,
      "SELECT coalesce(v.numero, ''), v.date, t.nom, t.compte, v.etat, v.taux_tva, v.total_ht, v.total_tva,"
      " v.total_ttc, t.adresse, t.ninea, t.rccm, t.telephone FROM ventes v JOIN tiers t ON t.id = v.tiers"
      " WHERE v.id = ?1",
      {id}, read_sale);
  if (!found) return found.failure();
  if (!*found) return make_error("Vente introuvable : " + std::to_string(id) + ".");
  if (!**found) return (*found)->failure();
  Sale sale = std::move(***found);
  // coalesce turns a missing number into '', so an empty numero marks a sale that was never
  // validated.
  if (sale.numero.empty()) {
    return make_error("La vente n° " + std::to_string(id) +
                      " est un brouillon : seule une vente validée a une facture.");
  }
  return sale;
}

// "18 %", "19,25 %", "0 %".
std::string rate_text(std::int64_t centiemes) {
  // Traced: 1925 gives "19", then ",25", so "19,25 %". 1850 gives ",50" and the trailing zero is
  // dropped, so "18,5 %". 1805 keeps ",05" because the zero is not last.
  std::string text = std::to_string(centiemes / 100);
  if (const std::int64_t cents = centiemes % 100; cents != 0) {
    text += "," + std::string(cents < 10 ? "0" : "") + std::to_string(cents);
    if (text.back() == '0') text.pop_back();
  }
  return text + " %";
}

Result<void> add_lines(store::Session& db, std::int64_t id, Document& doc) {
  return store::for_each_row(
      db,
      "SELECT a.code, a.nom, l.quantite, l.prix_unitaire FROM vente_lignes l"
      " JOIN articles a ON a.id = l.article WHERE l.vente = ?1 ORDER BY l.rang",
      {id}, [&](store::Query& row) -> Result<void> {
        // times answers nothing when the product passes the money limit, and the whole invoice is
        // then refused with that limit named.
        const std::int64_t quantite = row.integer(2);
        const auto price = row.amount(3);
        const auto montant = price ? price->times(quantite) : std::nullopt;
        if (!montant) {
          return make_error("Le montant d'une ligne de la facture dépasse la limite de " + core::limit_text() + ".");
        }
        // The five cells follow the five columns set in invoice_document: code, name, quantity,
        // unit price and line amount.
        doc.rows.push_back({"", {text_cell(row.text(0)), text_cell(row.text(1)), quantity_cell(quantite),
                                 amount_cell(*price), amount_cell(*montant)}});
        return {};
      });
}

// "Rue 10, Dakar — NINEA 0012345 — Tél. 77 000 00 00": what the client's
// record holds, empty parts left out.
std::string client_details(const Sale& sale) {
  std::string text;
  const std::pair<const char*, const std::string*> parts[] = {
      {"", &sale.adresse}, {"NINEA ", &sale.ninea}, {"RCCM ", &sale.rccm}, {"Tél. ", &sale.telephone}};
  // " — " goes only between two non-empty parts, so a record with just a phone number gives "Tél.
  // …" with no separator.
  for (const auto& [prefix, value] : parts) {
    if (value->empty()) continue;
    if (!text.empty()) text += " — ";
    text += prefix + *value;
  }
  return text;
}

// The label sits under Désignation and the amount under Montant HT, with the other cells empty.
// The trailing true sets these rows apart from the line rows.
DocRow total_row(std::string label, Fcfa amount) {
  return {"", {text_cell(""), text_cell(std::move(label)), text_cell(""), text_cell(""), amount_cell(amount)}, true};
}

}  // namespace

Result<std::int64_t> read_invoice_request(const Json& args) {
  // A non-object argument, a missing id, a non-integer id, or an id of zero or less all get the
  // same refusal.
  const Json* id = args.is_object() && args.contains("id") ? &args["id"] : nullptr;
  if (!id || !id->is_number_integer() || id->get<std::int64_t>() <= 0) {
    return make_error("Indiquez la vente (id) dont la facture est à exporter.");
  }
  return id->get<std::int64_t>();
}

// The sale is loaded first, so an unknown sale or a draft is refused before any line is read. The
// totals come from the sale's stored totals and are not summed from the lines.
Result<Document> invoice_document(store::Session& db, std::int64_t id, const Letterhead& company) {
  auto sale = load_sale(db, id);
  if (!sale) return sale.failure();
  Document doc;
  doc.title = "Facture " + sale->numero;
  doc.company = company.name;
  doc.company_lines = company.lines;
  doc.logo = company.logo;
  doc.period = "Date : " + format_date(sale->date) + " — Client : " + sale->client;
  doc.addressee = client_details(*sale);
  doc.columns = {{"Article", false, 1.1}, {"Désignation", false, 3}, {"Quantité", true, 1},
                 {"Prix unitaire HT", true, 1.5}, {"Montant HT (FCFA)", true, 1.6}};
  // The lines go in before the three total rows, so the totals print below them.
  if (auto lines = add_lines(db, id, doc); !lines) return lines.failure();
  doc.rows.push_back(total_row("Total HT", sale->ht));
  doc.rows.push_back(total_row("TVA " + rate_text(sale->taux), sale->tva));
  doc.rows.push_back(total_row("Total TTC", sale->ttc));
  doc.closing.push_back("Arrêtée la présente facture à la somme de " + format_amount(sale->ttc) +
                        " FCFA toutes taxes comprises.");
  return doc;
}

Result<std::string> invoice_file_name(store::Session& db, std::int64_t id) {
  // This reads the sale again only for its number, so it refuses in the same cases as
  // invoice_document.
  auto sale = load_sale(db, id);
  if (!sale) return sale.failure();
  return "facture-" + sale->numero + ".pdf";
}

Result<Json> export_invoice_to(store::Session& db, std::int64_t id, const std::string& path,
                               const Letterhead& company) {
  auto document = invoice_document(db, id, company);
  if (!document) return document.failure();
  // The file is written as PDF whatever the path's extension, and the path is answered as a JSON
  // string.
  if (auto written = write_pdf(*document, path); !written) return written.failure();
  return Json(path);
}

}  // namespace reports
