#include "bridge/ledger_command_table.h"

#include "ledger/commands.h"

namespace bridge {

CommandTable ledger_commands() {
  using store::DbConnection;
  using Command = ledger::Answer (*)(DbConnection&, const Json&);
  static constexpr std::pair<const char*, Command> kCommands[] = {
      {"get_comptes", ledger::get_comptes},
      {"add_compte", ledger::add_compte},
      {"add_piece", ledger::add_piece},
      {"update_piece", ledger::update_piece},
      {"delete_piece", ledger::delete_piece},
      {"valider_pieces", ledger::valider_pieces},
      {"contrepasser_piece", ledger::contrepasser_piece},
      {"get_pieces", ledger::get_pieces},
      {"verifier_journal", ledger::verifier_journal},
  };
  CommandTable table;
  for (const auto& [name, command] : kCommands) {
    table.add_written_function(
        name, [command](DbConnection& db, const Json& args) { return command(db, args); }, State<DbConnection>{},
        AllArgs{});
  }
  return table;
}

}  // namespace bridge
