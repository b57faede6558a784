// The settings the bridge reads, fixed at start-up.
#pragma once

#include <string>

namespace bridge {

struct RuntimeConfig {
  std::string app_name;     // "Tamarel"
  std::string app_version;  // "1.0.1"
  std::string origin;       // the page's own origin, "core://localhost"
  std::string open_scope;   // regular expression source of the Shell service's open scope
  // Where the command table's commands run: on the books' worker (the
  // program: one thread, one command at a time, in the order the pages sent
  // them), or on the thread that hands the message over (tests that drive
  // the runtime one step at a time and read its answer at once).
  enum class CommandThread { calling, books_worker };
  CommandThread commands = CommandThread::calling;
};

}  // namespace bridge
