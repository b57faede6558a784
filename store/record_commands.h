// The six record commands, list and add for each record kind, written once
// over a store::Session and run on either engine.
//
// Each engine keeps its own texts: on the local SQLite file the commands
// answer SQLite's own messages for a refused add ("UNIQUE constraint
// failed: articles.code", "database is locked") and the reading texts of
// store/row_reader.h for a row another tool altered; on PostgreSQL every
// refusal is a French sentence, never the server's text. The database's own
// guards (an article's opening movement, a line's draft piece, a closed
// exercice) answer the same French sentences on both.
#pragma once

#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/result.h"
#include "store/records.h"
#include "store/session.h"

namespace store {

// Every record, oldest first (storage order on SQLite, id order on
// PostgreSQL), or the first value that does not fit its field (then none).
Result<std::vector<Article>> get_articles(Session& session);
Result<std::vector<Achat>> get_achats(Session& session);
Result<std::vector<Ecriture>> get_ecritures(Session& session);

// The same lists as the page receives them: the JSON text of the array of
// records, each row written straight into it. The text and the errors are
// exactly those of the lists above passed through to_json.
Result<core::WrittenJson> get_articles_json(Session& session);
Result<core::WrittenJson> get_achats_json(Session& session);
Result<core::WrittenJson> get_ecritures_json(Session& session);

// One new row in its own statement; the table gives the id (a given id is
// ignored). Answers the success sentence. Checked first, in this order: the
// amounts are finite (each engine's text), then within ±2^53 francs
// (store/record_amounts.h). A refused add stores nothing and uses up no id.
Result<std::string> add_article(Session& session, const Article& article);  // "Article ajouté avec succès"
Result<std::string> add_achat(Session& session, const Achat& achat);        // "Achat enregistré avec succès"
Result<std::string> add_ecriture(Session& session, const Ecriture& ecriture);  // "Écriture enregistrée avec succès"

}  // namespace store
