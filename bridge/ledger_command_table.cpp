/*
 * Builds the books' command table. Eight ledger commands come from a static list of names and
 * functions and are registered as written functions. Year closing is registered on its own,
 * because its function takes one more argument than the list's entry type can hold.
 */
#include "bridge/ledger_command_table.h"

#include "bridge/books_commands.h"
#include "ledger/closing.h"
#include "ledger/commands.h"
#include "trade/unfinished_documents.h"

namespace bridge {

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
    // Each entry is bound to the open books state and receives the whole argument object as its
    // JSON arguments.
    table.add_written_function(entry.name, on_books(entry.command), State<store::OpenBooks>{}, AllArgs{});
  }
  // A year closes only once trade has finished its documents of the year.
  table.add_function("cloturer_exercice", on_books([](store::Session& session, const Json& args) {
                        // The lambda passes trade's unfinished-documents refusal as a third
                        // argument, which the two-parameter entry signature cannot carry.
                        return ledger::cloturer_exercice(session, args, trade::unfinished_documents_refusal);
                      }),
                      State<store::OpenBooks>{}, AllArgs{});
  return table;
}

}  // namespace bridge
