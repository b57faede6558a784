// The books' page commands: each takes a session (store/session.h) or the
// shared SQLite connection, whose lock it then holds for the whole call, and
// the call's argument object, and answers with JSON text written straight from the rows, or one French
// sentence. Shapes: README, "Page API".
#pragma once

#include "core/json.h"
#include "core/json_writer.h"
#include "core/result.h"
#include "store/database.h"
#include "store/session.h"

namespace ledger {

using Answer = Result<core::WrittenJson>;

Answer get_comptes(store::DbConnection& db, const Json& args);
Answer add_compte(store::DbConnection& db, const Json& args);          // {compte: {numero, intitule}}
Answer add_piece(store::DbConnection& db, const Json& args);           // {piece}
Answer update_piece(store::DbConnection& db, const Json& args);        // {id, piece}
Answer delete_piece(store::DbConnection& db, const Json& args);        // {id} -> null
Answer valider_pieces(store::DbConnection& db, const Json& args);      // {ids}
Answer contrepasser_piece(store::DbConnection& db, const Json& args);  // {id, date}
Answer get_pieces(store::DbConnection& db, const Json& args);          // {du, au, journal?, compte?, etat?, apres?, limite?}
Answer verifier_journal(store::DbConnection& db, const Json& args);

// The same on any engine.
Answer get_comptes(store::Session& db, const Json& args);
Answer add_compte(store::Session& db, const Json& args);          // {compte: {numero, intitule}}
Answer add_piece(store::Session& db, const Json& args);           // {piece}
Answer update_piece(store::Session& db, const Json& args);        // {id, piece}
Answer delete_piece(store::Session& db, const Json& args);        // {id} -> null
Answer valider_pieces(store::Session& db, const Json& args);      // {ids}
Answer contrepasser_piece(store::Session& db, const Json& args);  // {id, date}
Answer get_pieces(store::Session& db, const Json& args);          // {du, au, journal?, compte?, etat?, apres?, limite?}
Answer verifier_journal(store::Session& db, const Json& args);


}  // namespace ledger
