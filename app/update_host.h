// The self-update's view of the application (update::Host): events through
// the bridge runtime, the question box through the platform, background work
// on the worker pool.
#pragma once

#include <string>
#include <vector>

#include "bridge/runtime.h"
#include "core/settings.h"
#include "shell/platform.h"
#include "shell/worker_pool.h"
#include "update/host.h"
#include "update/updater_settings.h"

namespace app {

class UpdateHost final : public update::Host {
 public:
  // All three must outlive the host (they live until the process ends).
  UpdateHost(bridge::Runtime& runtime, shell::Platform& platform, shell::WorkerPool& workers)
      : runtime_(runtime), platform_(platform), workers_(workers) {}

  void emit(const std::string& event, const Json& payload) override;
  std::uint32_t listen(const std::string& event,
                       std::function<void(std::optional<std::string>)> handler) override;
  std::uint32_t listen_once(const std::string& event,
                            std::function<void(std::optional<std::string>)> handler) override;
  bool ask_yes_no(const std::string& title, const std::string& message) override;
  void spawn(std::function<void()> task) override;
  [[noreturn]] void exit(int status) override;

 private:
  bridge::Runtime& runtime_;
  shell::Platform& platform_;
  shell::WorkerPool& workers_;
};

// The updater's options from the application's settings. `args` are the
// start arguments without the program path.
update::UpdaterSettings updater_settings(const core::AppSettings& settings, const std::vector<std::string>& args);

}  // namespace app
