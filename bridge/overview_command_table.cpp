/*
 * Adds the dashboard and notifications commands to a table, each bound to the open books and all
 * arguments, with the workstation's local date passed in.
 */
#include "bridge/overview_command_table.h"

#include <string_view>

#include "backup/backup_folder.h"
#include "bridge/books_commands.h"
#include "overview/dashboard.h"
#include "overview/notifications.h"

namespace bridge {

void add_overview_commands(CommandTable& table) {
  using Command = Result<Json> (*)(store::Session&, const Json&, std::string_view);
  static constexpr std::pair<const char*, Command> kCommands[] = {
      {"tableau_de_bord", overview::tableau_de_bord},
      {"notifications", overview::notifications},
  };
  for (const auto& [name, command] : kCommands) {
    // The command pointer is captured by value, so each lambda calls its own command, and
    // local_date runs at each call rather than once at registration.
    table.add_function(name, on_books([command](store::Session& session, const Json& args) {
                         return command(session, args, backup::local_date());
                       }),
                       State<store::OpenBooks>{}, AllArgs{});
  }
}

}  // namespace bridge
