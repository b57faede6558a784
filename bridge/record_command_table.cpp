#include "bridge/record_command_table.h"

#include "store/open_books.h"
#include "store/record_commands.h"

namespace bridge {

namespace {

using store::OpenBooks;
using store::Session;

// The command `list` (a Session's list written as JSON text) on the open books.
template <Result<core::WrittenJson> (*list)(Session&)>
Result<core::WrittenJson> run_list(OpenBooks& books) {
  return books.with_session([](Session& session) { return list(session); });
}

// The command `add` of one Record on the open books.
template <class Record, Result<std::string> (*add)(Session&, const Record&)>
Result<std::string> run_add(OpenBooks& books, const Record& record) {
  return books.with_session([&](Session& session) { return add(session, record); });
}

}  // namespace

CommandTable record_commands() {
  CommandTable table;
  // The lists write their JSON text straight from the rows.
  table.add_written_function("get_articles", run_list<store::get_articles_json>, State<OpenBooks>{});
  table.add_function("add_article", run_add<store::Article, store::add_article>, State<OpenBooks>{},
                     Arg<store::Article>{"article"});
  table.add_written_function("get_achats", run_list<store::get_achats_json>, State<OpenBooks>{});
  table.add_function("add_achat", run_add<store::Achat, store::add_achat>, State<OpenBooks>{},
                     Arg<store::Achat>{"achat"});
  table.add_written_function("get_ecritures", run_list<store::get_ecritures_json>, State<OpenBooks>{});
  table.add_function("add_ecriture", run_add<store::Ecriture, store::add_ecriture>, State<OpenBooks>{},
                     Arg<store::Ecriture>{"ecriture"});
  return table;
}

}  // namespace bridge
