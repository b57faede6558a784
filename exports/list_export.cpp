/*
 * Reads one list through the store's getters, turns each record into a row of cells under a fixed
 * French header, and joins the rows with csv_document. list_name maps the page's text to a
 * ListName; dialog_title, suggested_file_name and list_csv each branch on that value, so a new
 * list needs a branch in each. Texts go through text_value, counts through std::to_string, and
 * amounts are rounded to whole numbers. write_file then puts the finished document on disk.
 */
#include "exports/list_export.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "exports/csv_text.h"
#include "store/record_commands.h"

namespace exports {

namespace {

// The stored REAL columns hold whole FCFA; anything else is rounded.
std::string whole(double amount) { return std::to_string(std::llround(amount)); }

// The header and each row list their columns in the same order; changing one without the other
// shifts the cells.
std::vector<CsvRow> rows_of(const std::vector<store::Article>& articles) {
  std::vector<CsvRow> rows = {{"Code", "Nom", "Catégorie", "Quantité", "Seuil min", "Prix de vente"}};
  for (const store::Article& a : articles) {
    rows.push_back({text_value(a.code), text_value(a.nom), text_value(a.categorie), std::to_string(a.quantite),
                    std::to_string(a.seuil_min), whole(a.prix_unitaire)});
  }
  return rows;
}

std::vector<CsvRow> rows_of(const std::vector<store::Achat>& achats) {
  std::vector<CsvRow> rows = {{"Date", "Fournisseur", "Référence", "Montant", "Statut"}};
  for (const store::Achat& a : achats) {
    rows.push_back({text_value(a.date), text_value(a.fournisseur), text_value(a.reference), whole(a.montant),
                    text_value(a.statut)});
  }
  return rows;
}

std::vector<CsvRow> rows_of(const std::vector<store::Ecriture>& ecritures) {
  std::vector<CsvRow> rows = {{"Date", "Pièce", "Compte", "Libellé", "Débit", "Crédit"}};
  for (const store::Ecriture& e : ecritures) {
    rows.push_back({text_value(e.date), text_value(e.piece), text_value(e.compte), text_value(e.libelle),
                    whole(e.debit), whole(e.credit)});
  }
  return rows;
}

// A failed read passes the store's error through unchanged. The record type picks which rows_of
// overload builds the rows.
template <class Records>
Result<std::string> document_of(Result<Records> records) {
  if (!records) return make_error(records.error());
  return csv_document(rows_of(*records));
}

}  // namespace

Result<ListName> list_name(std::string_view text) {
  if (text == "articles") return ListName::articles;
  if (text == "achats") return ListName::achats;
  if (text == "ecritures") return ListName::ecritures;
  return make_error("unknown list `" + std::string(text) + "`, expected one of `articles`, `achats`, `ecritures`");
}

std::string dialog_title(ListName list) {
  switch (list) {
    case ListName::articles: return "Exporter les articles";
    case ListName::achats: return "Exporter les achats";
    case ListName::ecritures: return "Exporter le journal";
  }
  // Reached only by a ListName value outside the three enumerators.
  return "";
}

std::string suggested_file_name(ListName list, std::string_view date) {
  // Every list other than articles and achats gets the stem "journal". The date is pasted in as
  // given, so achats with date D gives "achats-D.csv".
  const char* stem = list == ListName::articles ? "articles" : list == ListName::achats ? "achats" : "journal";
  return std::string(stem) + "-" + std::string(date) + ".csv";
}

Result<std::string> list_csv(store::Session& session, ListName list) {
  switch (list) {
    case ListName::articles: return document_of(store::get_articles(session));
    case ListName::achats: return document_of(store::get_achats(session));
    case ListName::ecritures: return document_of(store::get_ecritures(session));
  }
  return make_error("unknown list");
}

// The content goes first to path + ".partiel" and is renamed over `path` only after the write and
// flush succeed. The stream is closed at the end of the inner block, before the rename.
Result<void> write_file(const std::string& path, std::string_view content) {
  const std::string partial = path + ".partiel";
  {
    // trunc overwrites a ".partiel" file left by an earlier failed run.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    // `!out` is true when the open, the write or the flush failed. The partial file is removed,
    // and the removal's own error is ignored so the write failure is what gets reported.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return make_error("Le fichier « " + path + " » n'a pas pu être écrit.");
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  // If the rename fails, the partial file is removed and the same French message is returned as
  // for a failed write.
  if (error) {
    std::filesystem::remove(partial, error);
    return make_error("Le fichier « " + path + " » n'a pas pu être écrit.");
  }
  return {};
}

}  // namespace exports
