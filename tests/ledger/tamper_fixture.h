// The books on either engine (fixture.h) with another tool at hand:
// the real sqlite3 command-line program on the file, the real psql on the
// server's schema, as someone editing the books by hand would use them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/ledger/fixture.h"

namespace ledger_test {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

class TamperTest : public EngineTest {
 protected:
  // Runs `sql` through sqlite3 on the file, or psql on the schema, stopping
  // at the first error.
  ToolRun tool(const std::string& sql) {
    const std::string script = dir_.file("outil.sql");
    std::string command;
    if (postgres()) {
      std::ofstream(script) << "SET search_path TO " << schema_->name() << ";\n" << sql << "\n";
      command = "psql -X -q -v ON_ERROR_STOP=1 '" + *store_test::test_server() + "' -f '" + script + "' 2>&1";
    } else {
      std::ofstream(script) << sql << "\n";
      command = "sqlite3 -bail '" + path_ + "' < '" + script + "' 2>&1";
    }
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
  }

  // Drops the named guards (a trigger on SQLite; the trigger `name` on
  // `table` on PostgreSQL), as only the file's or the schema's owner can.
  void drop_guards(const std::vector<std::pair<std::string, std::string>>& triggers) {
    std::string sql;
    for (const auto& [name, table] : triggers) {
      sql += "DROP TRIGGER " + name + (postgres() ? " ON " + table : "") + ";\n";
    }
    const ToolRun run = tool(sql);
    ASSERT_EQ(run.status, 0) << run.output;
  }

  // The daily fold as text, to show it unchanged.
  std::string fold() {
    std::string text;
    for (const std::string& row :
         raw_column("SELECT date || ' ' || compte || ' ' || CAST(debit AS INTEGER) || ' ' || CAST(credit AS INTEGER) "
                    "FROM soldes_jour ORDER BY date, compte")) {
      text += row + "|";
    }
    return text;
  }
};

}  // namespace ledger_test
