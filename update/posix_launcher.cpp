// The launcher where no Windows installer can run.
#include "update/system_launcher.h"
#include "update/update_errors.h"

namespace update {
namespace {

constexpr const char* kWindowsOnly = "Operation not supported: installers run on Windows only";

class PosixLauncher final : public Launcher {
 public:
  Result<void> start(const std::string&, const std::vector<std::string>&) override {
    return io_error(kWindowsOnly);
  }
  Result<int> run_and_wait(const std::string&, const std::vector<std::string>&) override {
    return io_error(kWindowsOnly);
  }
};

}  // namespace

std::unique_ptr<Launcher> make_system_launcher() { return std::make_unique<PosixLauncher>(); }

}  // namespace update
