// The three record types and their JSON form.
//
// Each record mirrors its table column for column; its fields are declared in
// column order, which is also the key order of every JSON object written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace store {

struct Article {
  std::optional<std::int32_t> id;
  std::string code;
  std::string nom;
  std::int32_t quantite = 0;
  std::int32_t seuil_min = 0;
  double prix_unitaire = 0;
  std::string categorie;
};

struct Achat {
  std::optional<std::int32_t> id;
  std::string date;
  std::string fournisseur;
  std::string reference;
  double montant = 0;
  std::string statut;
};

struct Ecriture {
  std::optional<std::int32_t> id;
  std::string date;
  std::string compte;
  std::string libelle;
  double debit = 0;
  double credit = 0;
  std::string piece;
};

// Writing: an object with exactly the record's keys in declaration order;
// floats keep a fraction (12.0), a null id is JSON null.
Json to_json(const Article& record);
Json to_json(const Achat& record);
Json to_json(const Ecriture& record);

// Reading: an object (any key order, unknown keys ignored, `id` optional) or
// an array with one element per field in declaration order. Fails with the
// JSON reader's description, e.g. "missing field `code`" or
// "invalid type: floating point `2.5`, expected i32".
Result<Article> article_from_json(const Json& json);
Result<Achat> achat_from_json(const Json& json);
Result<Ecriture> ecriture_from_json(const Json& json);

}  // namespace store
