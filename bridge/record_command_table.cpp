#include "bridge/record_command_table.h"

#include "store/open_books.h"

namespace bridge {

CommandTable record_commands() {
  using store::OpenBooks;
  CommandTable table;
  // The lists write their JSON text straight from the rows.
  table.add_written_function("get_articles", [](OpenBooks& books) { return books.records().get_articles_json(); },
                             State<OpenBooks>{});
  table.add_function(
      "add_article",
      [](OpenBooks& books, const store::Article& article) { return books.records().add_article(article); },
      State<OpenBooks>{}, Arg<store::Article>{"article"});
  table.add_written_function("get_achats", [](OpenBooks& books) { return books.records().get_achats_json(); },
                             State<OpenBooks>{});
  table.add_function(
      "add_achat", [](OpenBooks& books, const store::Achat& achat) { return books.records().add_achat(achat); },
      State<OpenBooks>{}, Arg<store::Achat>{"achat"});
  table.add_written_function("get_ecritures",
                             [](OpenBooks& books) { return books.records().get_ecritures_json(); },
                             State<OpenBooks>{});
  table.add_function(
      "add_ecriture",
      [](OpenBooks& books, const store::Ecriture& ecriture) { return books.records().add_ecriture(ecriture); },
      State<OpenBooks>{}, Arg<store::Ecriture>{"ecriture"});
  return table;
}

}  // namespace bridge
