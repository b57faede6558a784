/*
 * Builds the page's full command table by merging each domain's table into one. It picks the
 * shared-file or local-file commands by where the books live, and fails on the first name that two
 * tables share.
 */
#include "bridge/command_catalog.h"

#include "bridge/file_command_table.h"
#include "bridge/ledger_command_table.h"
#include "bridge/overview_command_table.h"
#include "bridge/party_command_table.h"
#include "bridge/record_command_table.h"
#include "bridge/report_command_table.h"
#include "bridge/shared_base_command_table.h"
#include "bridge/trade_command_table.h"

namespace bridge {

namespace {

// A table that a domain fills through its add_… function.
template <class Fill>
CommandTable filled(Fill fill) {
  CommandTable table;
  fill(table);
  return table;
}

}  // namespace

Result<CommandTable> command_catalog(const CatalogChoice& choice) {
  // Every table is built before merging starts.
  const CommandTable tables[] = {
      record_commands(),
      ledger_commands(),
      trade_commands(),
      party_commands(),
      filled(add_report_commands),
      filled(add_overview_commands),
      choice.books_on_server ? filled(add_shared_file_commands) : filled(add_file_commands),
      filled([&](CommandTable& table) { add_shared_base_commands(table, choice.engine_choice_path); }),
  };
  CommandTable catalog;
  for (const CommandTable& table : tables) {
    // A duplicate stops the build with merge's error naming the command, and the partly filled
    // catalog is discarded.
    if (auto merged = catalog.merge(table); !merged) return merged.failure();
  }
  return catalog;
}

}  // namespace bridge
