// The launcher on Linux: programs started with posix_spawn, with their own
// argument vector (no shell, no joined command line).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "update/system_launcher.h"
#include "update/update_errors.h"

extern char** environ;

namespace update {
namespace {

// The argument vector: the program, then the arguments, then a null.
std::vector<char*> argument_vector(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Spawn attributes and file actions, released on every path.
class SpawnSetup {
 public:
  // The child gets default signal dispositions (this process may ignore
  // SIGPIPE) and an empty mask, and none of this process's descriptors
  // beyond the standard three: the window's connections and the database
  // stay here. `new_session`: the child outlives this process on its own.
  explicit SpawnSetup(bool new_session) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#if defined(POSIX_SPAWN_SETSID)
    if (new_session) flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes_, flags);
#if defined(__GLIBC__)
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
#endif
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Starts `program` (searched in PATH when it has no slash).
  Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
    auto argv = argument_vector(program, arguments);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions_, &attributes_, argv.data(), environ);
    if (error != 0) return io_error(std::strerror(error));
    return pid;
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// The exit code of a child, or 128 + the signal that ended it, as shells do.
Result<int> wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return io_error(std::strerror(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

class PosixLauncher final : public Launcher {
 public:
  // The child is not waited for: the updater ends this process right after.
  Result<void> start(const std::string& program,
                     const std::vector<std::string>& parameters) override {
    SpawnSetup setup(true);
    auto pid = setup.spawn(program, parameters);
    if (!pid) return Error{pid.error()};
    return {};
  }

  Result<int> run_and_wait(const std::string& program,
                           const std::vector<std::string>& arguments) override {
    SpawnSetup setup(false);
    auto pid = setup.spawn(program, arguments);
    if (!pid) return Error{pid.error()};
    return wait_for(*pid);
  }
};

}  // namespace

std::unique_ptr<Launcher> make_system_launcher() { return std::make_unique<PosixLauncher>(); }

}  // namespace update
