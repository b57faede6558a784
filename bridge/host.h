// What the page services need from the platform. The application wires it to
// the shell's Platform; tests use a double.
#pragma once

#include <string>

#include "core/result.h"

namespace bridge {

class Host {
 public:
  virtual ~Host() = default;
  // A native Yes/No question; true means Yes. Blocks until answered.
  virtual bool ask_yes_no(const std::string& title, const std::string& message) = 0;
  // Opens `target` with the system's default handler, no shell in between.
  virtual Result<void> open_with_default_handler(const std::string& target) = 0;
  // The window shell's own version text.
  virtual std::string shell_version() const = 0;
};

}  // namespace bridge
