// The six record commands as the bridge registers them.
#pragma once

#include "bridge/command_table.h"
#include "store/records.h"

namespace bridge {

// Reading the record arguments with the records' own JSON rules.
template <>
struct FromJson<store::Article> {
  static Result<store::Article> read(const Json& value) { return store::article_from_json(value); }
};
template <>
struct FromJson<store::Achat> {
  static Result<store::Achat> read(const Json& value) { return store::achat_from_json(value); }
};
template <>
struct FromJson<store::Ecriture> {
  static Result<store::Ecriture> read(const Json& value) { return store::ecriture_from_json(value); }
};

// get_articles, add_article (key `article`), get_achats, add_achat (key
// `achat`), get_ecritures, add_ecriture (key `ecriture`); each takes the
// open books (store/open_books.h) first.
CommandTable record_commands();

}  // namespace bridge
