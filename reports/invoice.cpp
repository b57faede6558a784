// The invoice of a sale as a document (see invoice.h).
#include "reports/invoice.h"

#include "core/money.h"
#include "core/money_text.h"
#include "reports/query.h"
#include "store/sqlite/session.h"

namespace reports {
namespace {

struct Sale {
  std::string numero, date, client, compte, etat;
  std::int64_t taux = 0;  // hundredths of a percent
  Amount ht = 0, tva = 0, ttc = 0;
};

Result<Sale> load_sale(store::Session& db, std::int64_t id) {
  auto query = Query::prepare(db, "SELECT coalesce(v.numero, ''), v.date, t.nom, t.compte, v.etat, v.taux_tva, v.total_ht, "
                           "v.total_tva, v.total_ttc FROM ventes v JOIN tiers t ON t.id = v.tiers WHERE v.id = ?1");
  if (!query) return make_error(query.error());
  query->integer(1, id);
  auto row = query->step();
  if (!row) return make_error(row.error());
  if (!*row) return make_error("Vente introuvable : " + std::to_string(id) + ".");
  Sale sale{query->text_at(0), query->text_at(1), query->text_at(2), query->text_at(3), query->text_at(4), query->integer_at(5),
            query->integer_at(6), query->integer_at(7), query->integer_at(8)};
  if (sale.numero.empty()) {
    return make_error("La vente n° " + std::to_string(id) +
                      " est un brouillon : seule une vente validée a une facture.");
  }
  return sale;
}

// "18 %", "19,25 %", "0 %".
std::string rate_text(std::int64_t centiemes) {
  std::string text = std::to_string(centiemes / 100);
  if (const std::int64_t cents = centiemes % 100; cents != 0) {
    text += "," + std::string(cents < 10 ? "0" : "") + std::to_string(cents);
    if (text.back() == '0') text.pop_back();
  }
  return text + " %";
}

Result<void> add_lines(store::Session& db, std::int64_t id, Document& doc) {
  auto query = Query::prepare(db, "SELECT a.code, a.nom, l.quantite, l.prix_unitaire FROM vente_lignes l "
                           "JOIN articles a ON a.id = l.article WHERE l.vente = ?1 ORDER BY l.rang");
  if (!query) return make_error(query.error());
  query->integer(1, id);
  for (;;) {
    auto row = query->step();
    if (!row) return make_error(row.error());
    if (!*row) return {};
    const Amount quantite = query->integer_at(2), prix = query->integer_at(3);
    const auto price = core::Fcfa::of(prix);
    const auto montant = price ? price->times(quantite) : std::nullopt;
    if (!montant) return make_error("Le montant d'une ligne de la facture dépasse la limite de " + core::limit_text() + ".");
    doc.rows.push_back({"", {text_cell(query->text_at(0)), text_cell(query->text_at(1)), amount_cell(quantite),
                             amount_cell(prix), amount_cell(montant->francs())}});
  }
}

DocRow total_row(std::string label, Amount amount) {
  return {"", {text_cell(""), text_cell(std::move(label)), text_cell(""), text_cell(""), amount_cell(amount)}, true};
}

}  // namespace

Result<std::int64_t> read_invoice_request(const Json& args) {
  const Json* id = args.is_object() && args.contains("id") ? &args["id"] : nullptr;
  if (!id || !id->is_number_integer() || id->get<std::int64_t>() <= 0) {
    return make_error("Indiquez la vente (id) dont la facture est à exporter.");
  }
  return id->get<std::int64_t>();
}

namespace any_engine {

Result<Document> invoice_document(store::Session& db, std::int64_t id, const std::string& company) {
  auto sale = load_sale(db, id);
  if (!sale) return make_error(sale.error());
  Document doc;
  doc.title = "Facture " + sale->numero;
  doc.company = company;
  doc.period = "Date : " + format_date(sale->date) + " — Client : " + sale->client + " (compte " + sale->compte + ")";
  doc.columns = {{"Article", false, 1.1}, {"Désignation", false, 3}, {"Quantité", true, 1},
                 {"Prix unitaire HT", true, 1.5}, {"Montant HT (FCFA)", true, 1.6}};
  if (auto lines = add_lines(db, id, doc); !lines) return make_error(lines.error());
  doc.rows.push_back(total_row("Total HT", sale->ht));
  doc.rows.push_back(total_row("TVA " + rate_text(sale->taux), sale->tva));
  doc.rows.push_back(total_row("Total TTC", sale->ttc));
  return doc;
}

Result<std::string> invoice_file_name(store::Session& db, std::int64_t id) {
  auto sale = load_sale(db, id);
  if (!sale) return make_error(sale.error());
  return "facture-" + sale->numero + ".pdf";
}

Result<Json> export_invoice_to(store::Session& db, std::int64_t id, const std::string& path, const std::string& company) {
  auto document = invoice_document(db, id, company);
  if (!document) return make_error(document.error());
  if (auto written = write_pdf(*document, path); !written) return make_error(written.error());
  return Json(path);
}

}  // namespace any_engine

Result<Document> invoice_document(sqlite3* db, std::int64_t id, const std::string& company) {
  store::sqlite::Session session(db);
  return any_engine::invoice_document(session, id, company);
}

Result<std::string> invoice_file_name(sqlite3* db, std::int64_t id) {
  store::sqlite::Session session(db);
  return any_engine::invoice_file_name(session, id);
}

Result<Json> export_invoice_to(sqlite3* db, std::int64_t id, const std::string& path, const std::string& company) {
  store::sqlite::Session session(db);
  return any_engine::export_invoice_to(session, id, path, company);
}

}  // namespace reports
