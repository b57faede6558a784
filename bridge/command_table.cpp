/*
 * Formats argument errors: key id, command get and reason bad give "invalid args `id` for command
 * `get`: bad".
 */
#include "bridge/command_table.h"

namespace bridge {

Error argument_error(const std::string& key, const std::string& command, const std::string& reason) {
  return make_error("invalid args `" + key + "` for command `" + command + "`: " + reason);
}

}  // namespace bridge
