// The settings the bridge reads, fixed at start-up.
#pragma once

#include <string>

namespace bridge {

struct RuntimeConfig {
  std::string app_name;     // "Tamarel"
  std::string app_version;  // "1.0.1"
  std::string origin;       // the page's own origin, "core://localhost"
  std::string open_scope;   // regular expression source of the Shell service's open scope
};

}  // namespace bridge
