// The six record commands: list and add for each record kind.
//
// Each takes the DbConnection lock only around its own statement and answers
// with a value or SQLite's own message (or a reading error text for rows
// written outside the program).
#pragma once

#include <string>
#include <vector>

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

}  // namespace store
