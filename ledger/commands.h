// The books' page commands, registered by bridge/ledger_command_table.cpp:
// each takes a session on either engine (store/session.h; the bridge opens
// it through store::OpenBooks::with_session) and the call's argument object,
// read with core/arguments.h, and answers with JSON text written straight
// from the rows, or one French sentence (a refused voucher's errors joined
// by a space). Shapes: README, "Page API".
#pragma once

#include "core/json.h"
#include "core/json_writer.h"
#include "core/result.h"
#include "store/session.h"

namespace ledger {

using Answer = Result<core::WrittenJson>;

Answer get_comptes(store::Session& db, const Json& args);
Answer add_compte(store::Session& db, const Json& args);          // {compte: {numero, intitule}}
Answer add_piece(store::Session& db, const Json& args);           // {piece}
Answer update_piece(store::Session& db, const Json& args);        // {id, piece}
Answer delete_piece(store::Session& db, const Json& args);        // {id} -> null
Answer valider_pieces(store::Session& db, const Json& args);      // {ids}
Answer contrepasser_piece(store::Session& db, const Json& args);  // {id, date}
Answer get_pieces(store::Session& db, const Json& args);          // {du, au, journal?, compte?, etat?, apres?, limite?}
// The chain, the balance of every piece, the daily fold, the numbering
// and the chain's end (ledger/chain.h). Registered by trade's table, which
// adds its stock check to it.
Answer verifier_journal(store::Session& db, const Json& args);


}  // namespace ledger
