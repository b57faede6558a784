/*
 * Registers each report command under the name the page calls it by. Each entry wraps a plain
 * function of an sqlite3 handle. At call time, the entry finds the shared database connection,
 * refuses with an English sentence when none was registered, and runs the command while holding
 * the connection's lock for the whole call.
 */
#include "reports/command_table.h"

#include "reports/closing.h"
#include "reports/report_commands.h"
#include "store/database.h"

namespace reports {

void add_report_commands(bridge::CommandTable& table) {
  using Command = Result<Json> (*)(sqlite3*, const Json&);
  static constexpr std::pair<const char*, Command> kCommands[] = {
      {"get_balance", get_balance},
      {"get_grand_livre", get_grand_livre},
      {"get_compte_resultat", get_compte_resultat},
      {"get_bilan", get_bilan},
      {"get_etat_stocks", get_etat_stocks},
      {"get_journal_achats", get_journal_achats},
      {"cloturer_exercice", cloturer_exercice},
  };
  for (const auto& [name, command] : kCommands) {
    table.add(name, [command](const bridge::CommandCall& call) -> Result<Json> {
      auto* db = call.state.find<store::DbConnection>();
      if (db == nullptr) return make_error("command `" + call.name + "` needs shared state that was never registered");
      auto lock = db->lock();
      return command(lock.get(), call.args);
    });
  }
}

}  // namespace reports
