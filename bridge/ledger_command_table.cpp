#include "bridge/ledger_command_table.h"

#include "ledger/closing.h"
#include "ledger/commands.h"
#include "store/open_books.h"
#include "trade/unfinished_documents.h"

namespace bridge {

namespace {

// Runs `command` on the open books, whichever engine keeps them.
template <class Answer>
auto on_books(Answer (*command)(store::Session&, const Json&)) {
  return [command](store::OpenBooks& books, const Json& args) {
    return books.with_session([&](store::Session& session) { return command(session, args); });
  };
}

}  // namespace

CommandTable ledger_commands() {
  struct Entry {
    const char* name;
    ledger::Answer (*command)(store::Session&, const Json&);
  };
  static constexpr Entry kCommands[] = {
      {"get_comptes", ledger::get_comptes},
      {"add_compte", ledger::add_compte},
      {"add_piece", ledger::add_piece},
      {"update_piece", ledger::update_piece},
      {"delete_piece", ledger::delete_piece},
      {"valider_pieces", ledger::valider_pieces},
      {"contrepasser_piece", ledger::contrepasser_piece},
      {"get_pieces", ledger::get_pieces},
  };
  CommandTable table;
  for (const Entry& entry : kCommands) {
    table.add_written_function(entry.name, on_books(entry.command), State<store::OpenBooks>{}, AllArgs{});
  }
  // A year closes only once trade has finished its documents of the year.
  table.add_function(
      "cloturer_exercice",
      [](store::OpenBooks& books, const Json& args) {
        return books.with_session([&](store::Session& session) {
          return ledger::cloturer_exercice(session, args, trade::unfinished_documents_refusal);
        });
      },
      State<store::OpenBooks>{}, AllArgs{});
  return table;
}

}  // namespace bridge
