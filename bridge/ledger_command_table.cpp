#include "bridge/ledger_command_table.h"

#include "bridge/open_books_command.h"
#include "ledger/commands.h"

namespace bridge {

CommandTable ledger_commands() {
  struct Entry {
    const char* name;
    ledger::Answer (*on_file)(store::DbConnection&, const Json&);
    ledger::Answer (*on_server)(store::Session&, const Json&);
  };
  static constexpr Entry kCommands[] = {
      {"get_comptes", ledger::get_comptes, ledger::get_comptes},
      {"add_compte", ledger::add_compte, ledger::add_compte},
      {"add_piece", ledger::add_piece, ledger::add_piece},
      {"update_piece", ledger::update_piece, ledger::update_piece},
      {"delete_piece", ledger::delete_piece, ledger::delete_piece},
      {"valider_pieces", ledger::valider_pieces, ledger::valider_pieces},
      {"contrepasser_piece", ledger::contrepasser_piece, ledger::contrepasser_piece},
      {"get_pieces", ledger::get_pieces, ledger::get_pieces},
  };
  CommandTable table;
  for (const Entry& entry : kCommands) {
    table.add_written_function(entry.name, on_open_books(entry.on_file, entry.on_server), State<store::OpenBooks>{},
                               AllArgs{});
  }
  return table;
}

}  // namespace bridge
