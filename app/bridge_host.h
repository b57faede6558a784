// The platform services the page services need (bridge::Host), taken from
// the window shell's platform.
#pragma once

#include "bridge/host.h"
#include "shell/platform.h"

namespace app {

class BridgeHost final : public bridge::Host {
 public:
  // `platform` must outlive the host.
  explicit BridgeHost(shell::Platform& platform) : platform_(platform) {}

  bool ask_yes_no(const std::string& title, const std::string& message) override {
    return platform_.ask_yes_no(title, message);
  }
  Result<void> open_with_default_handler(const std::string& target) override {
    return platform_.open_with_default_handler(target);
  }
  std::string shell_version() const override { return platform_.version(); }

 private:
  shell::Platform& platform_;
};

}  // namespace app
