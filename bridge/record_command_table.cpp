#include "bridge/record_command_table.h"

#include "store/database.h"
#include "store/record_commands.h"

namespace bridge {

CommandTable record_commands() {
  using store::DbConnection;
  CommandTable table;
  // The lists write their JSON text straight from the rows.
  table.add_written_function("get_articles", [](DbConnection& db) { return store::get_articles_json(db); },
                             State<DbConnection>{});
  table.add_function(
      "add_article", [](DbConnection& db, const store::Article& article) { return store::add_article(db, article); },
      State<DbConnection>{}, Arg<store::Article>{"article"});
  table.add_written_function("get_achats", [](DbConnection& db) { return store::get_achats_json(db); },
                             State<DbConnection>{});
  table.add_function(
      "add_achat", [](DbConnection& db, const store::Achat& achat) { return store::add_achat(db, achat); },
      State<DbConnection>{}, Arg<store::Achat>{"achat"});
  table.add_written_function("get_ecritures", [](DbConnection& db) { return store::get_ecritures_json(db); },
                             State<DbConnection>{});
  table.add_function(
      "add_ecriture",
      [](DbConnection& db, const store::Ecriture& ecriture) { return store::add_ecriture(db, ecriture); },
      State<DbConnection>{}, Arg<store::Ecriture>{"ecriture"});
  return table;
}

}  // namespace bridge
