// The six record commands: list and add for each record kind.
//
// Each takes the DbConnection lock only around its own statement and answers
// with a value or SQLite's own message (or a reading error text for rows
// written outside the program).
#pragma once

#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/result.h"
#include "store/database.h"
#include "store/records.h"

namespace store {

Result<std::vector<Article>> get_articles(DbConnection& db);
Result<std::string> add_article(DbConnection& db, const Article& article);  // "Article ajouté avec succès"

Result<std::vector<Achat>> get_achats(DbConnection& db);
Result<std::string> add_achat(DbConnection& db, const Achat& achat);  // "Achat enregistré avec succès"

Result<std::vector<Ecriture>> get_ecritures(DbConnection& db);
Result<std::string> add_ecriture(DbConnection& db, const Ecriture& ecriture);  // "Écriture enregistrée avec succès"

// The three lists as the page receives them: the JSON text of the array of
// records, written straight from the statement's rows. The text and the
// errors are exactly those of the lists above passed through to_json.
Result<core::WrittenJson> get_articles_json(DbConnection& db);
Result<core::WrittenJson> get_achats_json(DbConnection& db);
Result<core::WrittenJson> get_ecritures_json(DbConnection& db);

}  // namespace store
