// The SQL of the record commands on SQLite. The PostgreSQL engine's own is
// store/postgres/dialect.h; the tables' texts are store/schema.h.
//
// These texts are part of how the file is read and written: `?N`
// parameters, storage order (no ORDER BY: rowid order).
#pragma once

#include <string_view>

#include "store/records.h"

namespace store::sqlite {

template <class Record>
struct RecordSql;

template <>
struct RecordSql<Article> {
  static constexpr std::string_view kSelect =
      "SELECT id, code, nom, quantite, seuil_min, prix_unitaire, categorie FROM articles";
  static constexpr std::string_view kInsert =
      "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) \n"
      "         VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
};

template <>
struct RecordSql<Achat> {
  static constexpr std::string_view kSelect = "SELECT id, date, fournisseur, reference, montant, statut FROM achats";
  static constexpr std::string_view kInsert =
      "INSERT INTO achats (date, fournisseur, reference, montant, statut) \n"
      "         VALUES (?1, ?2, ?3, ?4, ?5)";
};

template <>
struct RecordSql<Ecriture> {
  static constexpr std::string_view kSelect = "SELECT id, date, compte, libelle, debit, credit, piece FROM ecritures";
  static constexpr std::string_view kInsert =
      "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) \n"
      "         VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
};

}  // namespace store::sqlite
