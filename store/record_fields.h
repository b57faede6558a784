// Each record's fields as data: name and member, in declaration order.
//
// The JSON form, the row mapping and the INSERT bindings all walk this one
// list, so a field's name, position and type are stated once per record.
#pragma once

#include <cstddef>
#include <tuple>

#include "store/records.h"

namespace store {

// One field: its JSON key and column name, and the member that holds it.
template <class Record, class T>
struct Field {
  using Type = T;
  const char* name;
  T Record::*member;
};

template <class Record, class T>
constexpr Field<Record, T> field(const char* name, T Record::*member) {
  return {name, member};
}

// Specialised below for each record: kName (the type's name in messages)
// and kFields (every field, `id` first).
template <class Record>
struct RecordFields;

template <>
struct RecordFields<Article> {
  static constexpr const char* kName = "Article";
  static constexpr auto kFields = std::make_tuple(
      field("id", &Article::id), field("code", &Article::code), field("nom", &Article::nom),
      field("quantite", &Article::quantite), field("seuil_min", &Article::seuil_min),
      field("prix_unitaire", &Article::prix_unitaire), field("categorie", &Article::categorie));
};

template <>
struct RecordFields<Achat> {
  static constexpr const char* kName = "Achat";
  static constexpr auto kFields = std::make_tuple(
      field("id", &Achat::id), field("date", &Achat::date), field("fournisseur", &Achat::fournisseur),
      field("reference", &Achat::reference), field("montant", &Achat::montant), field("statut", &Achat::statut));
};

template <>
struct RecordFields<Ecriture> {
  static constexpr const char* kName = "Ecriture";
  static constexpr auto kFields = std::make_tuple(
      field("id", &Ecriture::id), field("date", &Ecriture::date), field("compte", &Ecriture::compte),
      field("libelle", &Ecriture::libelle), field("debit", &Ecriture::debit), field("credit", &Ecriture::credit),
      field("piece", &Ecriture::piece));
};

template <class Record>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(RecordFields<Record>::kFields)>;

// Calls visit(field, position) for each field of Record in declaration order
// until one call returns false. Returns false when a call stopped the walk.
template <class Record, class Visit>
constexpr bool for_each_field(Visit&& visit) {
  return std::apply(
      [&](const auto&... fields) {
        std::size_t position = 0;
        return (visit(fields, position++) && ...);
      },
      RecordFields<Record>::kFields);
}

}  // namespace store
