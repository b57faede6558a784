/*
 * Reads a Debian package's name and version by running dpkg-deb without a shell and parsing the
 * "Field: value" lines it prints. run_and_read starts the program with posix_spawn, with its
 * standard output on a pipe. It reads that pipe to its end and then waits for the exit. Descriptor
 * and SpawnActions release what they hold on every return.
 */
#include "update/deb_control.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "update/update_errors.h"

extern char** environ;

namespace update {
namespace {

// Two fields take a few dozen bytes; a control file that says more is not
// read further.
constexpr std::size_t kOutputLimit = 64 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The program's standard output (its first kOutputLimit bytes) and exit
// code; its input is /dev/null and it inherits no other descriptor.
Result<std::pair<std::string, int>> run_and_read(std::vector<std::string> arguments) {
  int ends[2];
  // O_CLOEXEC keeps both ends out of the child; dup2 onto descriptor 1 gives the child a copy that
  // stays open.
  if (::pipe2(ends, O_CLOEXEC) != 0) return deb_unreadable_error(std::strerror(errno));
  Descriptor read_end(ends[0]), write_end(ends[1]);
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 1);
#if defined(__GLIBC__)
  // Descriptors from 3 up are closed in the child only on glibc, where this call exists.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
#endif
  std::vector<char*> argv;
  // `arguments` is held by value, so these pointers stay valid through posix_spawn. argv[0] must
  // be a full path, since posix_spawn searches no PATH.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (int error = posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ); error != 0)
    return deb_unreadable_error(std::string(argv[0]) + " : " + std::strerror(error));
  // The parent's write end must close, or read() never sees end of file once the child exits.
  write_end.reset();
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(read_end.get(), buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    // Past the limit the pipe is still drained, so the child never blocks on a full pipe.
    if (output.size() < kOutputLimit) output.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return std::pair{output, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

}  // namespace

Result<DebIdentity> read_deb_identity(const std::filesystem::path& file) {
  auto run = run_and_read({kDpkgDebProgram, "--field", file.string(), "Package", "Version"});
  if (!run) return Error{run.error()};
  const auto& [output, code] = *run;
  if (code != 0) return deb_unreadable_error("dpkg-deb a terminé avec le code " + std::to_string(code));
  DebIdentity identity;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Nine is the length of both "Package: " and "Version: "; a repeated field keeps its last
    // value.
    if (line.starts_with("Package: ")) identity.package = line.substr(9);
    if (line.starts_with("Version: ")) identity.version = line.substr(9);
  }
  if (identity.package.empty() || identity.version.empty())
    return deb_unreadable_error("le fichier de contrôle ne donne pas de nom ou de version");
  return identity;
}

}  // namespace update
