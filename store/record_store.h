// The six record commands behind one interface: the same calls run on the
// local SQLite file (store/sqlite/record_store.h) and on a shared
// PostgreSQL database (store/postgres/record_store.h).
//
// Each engine keeps its own texts for refusals: on SQLite the commands
// answer exactly as store/record_commands.h does (SQLite's messages); on
// PostgreSQL a refusal is a French sentence, never the server's text.
#pragma once

#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/result.h"
#include "store/records.h"

namespace store {

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // Every record, oldest first.
  virtual Result<std::vector<Article>> get_articles() = 0;
  virtual Result<std::vector<Achat>> get_achats() = 0;
  virtual Result<std::vector<Ecriture>> get_ecritures() = 0;

  // The same lists as the JSON text of an array of records (to_json's form).
  virtual Result<core::WrittenJson> get_articles_json() = 0;
  virtual Result<core::WrittenJson> get_achats_json() = 0;
  virtual Result<core::WrittenJson> get_ecritures_json() = 0;

  // One new row; the table gives the id (a given id is ignored). Answers
  // the success sentence ("Article ajouté avec succès", ...). A refused
  // add stores nothing and uses up no id.
  virtual Result<std::string> add_article(const Article& article) = 0;
  virtual Result<std::string> add_achat(const Achat& achat) = 0;
  virtual Result<std::string> add_ecriture(const Ecriture& ecriture) = 0;
};

}  // namespace store
