#include "bridge/overview_command_table.h"

#include <string_view>

#include "backup/backup_folder.h"
#include "overview/dashboard.h"
#include "overview/notifications.h"
#include "store/open_books.h"

namespace bridge {

void add_overview_commands(CommandTable& table) {
  using Command = Result<Json> (*)(store::Session&, const Json&, std::string_view);
  static constexpr std::pair<const char*, Command> kCommands[] = {
      {"tableau_de_bord", overview::tableau_de_bord},
      {"notifications", overview::notifications},
  };
  for (const auto& [name, command] : kCommands) {
    table.add_function(
        name,
        [command](store::OpenBooks& books, const Json& args) {
          const std::string today = backup::local_date();
          return books.with_session([&](store::Session& session) { return command(session, args, today); });
        },
        State<store::OpenBooks>{}, AllArgs{});
  }
}

}  // namespace bridge
