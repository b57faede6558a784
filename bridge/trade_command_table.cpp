#include "bridge/trade_command_table.h"

#include "ledger/commands.h"
#include "trade/commands.h"
#include "trade/stock.h"

namespace bridge {

namespace {

// The books' check, plus `stocks_incoherents`: [{article, code, quantite,
// mouvements}]; `ok` is false when the list is not empty.
Result<Json> verify_books_and_stock(store::DbConnection& db, const Json& args) {
  auto books = ledger::verifier_journal(db, args);
  if (!books) return make_error(books.error());
  Json answer = Json::parse(books->text);
  auto lock = db.lock();
  auto mismatches = trade::stock_mismatches(lock.get());
  if (!mismatches) return make_error(mismatches.error());
  answer["ok"] = answer["ok"].get<bool>() && mismatches->empty();
  answer["stocks_incoherents"] = std::move(*mismatches);
  return answer;
}

}  // namespace

CommandTable trade_commands() {
  using store::DbConnection;
  CommandTable table;
  for (const auto& [name, command] : trade::commands()) {
    table.add_function(
        name, [command](DbConnection& db, const Json& args) { return command(db, args); }, State<DbConnection>{},
        AllArgs{});
  }
  table.add_function("verifier_journal", verify_books_and_stock, State<DbConnection>{}, AllArgs{});
  return table;
}

}  // namespace bridge
