// Every command the page can call, assembled once from each domain's table
// (the records', the books', trade's, the reports', the files', the shared
// database's). A name that two tables declare is a fault of the program:
// the catalog refuses it, naming it, rather than letting one table silently
// replace the other.
#pragma once

#include <string>

#include "bridge/command_table.h"
#include "core/result.h"

namespace bridge {

struct CatalogChoice {
  // The books live on a shared server: the file commands then answer that
  // copies concern the local file only.
  bool books_on_server = false;
  // Where the shared-database choice is stored (base-partagee.json).
  std::string engine_choice_path;
};

Result<CommandTable> command_catalog(const CatalogChoice& choice);

}  // namespace bridge
