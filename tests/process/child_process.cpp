/*
 * Runs a program as a child process with exactly the given arguments, environment and working
 * directory, sending its standard output to /dev/null and its standard error into a pipe that the
 * parent reads. The constructor forks and execs. wait polls for the exit status without blocking.
 * stderr_text drains the pipe under a time limit. The destructor kills and reaps a child that no
 * wait has seen end. The pid, the pipe's read end and the cached Exit are shared by these calls,
 * so once a wait has reaped the child, every later wait returns the stored result at once.
 */
#include "tests/process/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace process_testing {

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const std::filesystem::path& workdir,
             bool remove_workdir) {
  int pipe_fds[2];
  // O_CLOEXEC closes both pipe ends in the child at execve, but dup2 clears that flag on the copy
  // at STDERR_FILENO, so only standard error stays open in the program.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls.
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into argv_text's strings, which must stay alive and unchanged until execve,
  // as they do in this scope.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string dir = workdir.string();

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    // The distinct exit statuses tell the failures apart: 120 for chdir, 121 for rmdir, 122 for
    // execve (which does no PATH search).
    if (chdir(dir.c_str()) != 0) _exit(120);
    if (remove_workdir && rmdir(dir.c_str()) != 0) _exit(121);
    execve(argv[0], argv.data(), envp.data());
    _exit(122);
  }
  // Without closing the parent's copy of the write end, reads would never see end of file after
  // the child ends.
  close(pipe_fds[1]);
  stderr_fd_ = pipe_fds[0];
}

Child::~Child() {
  if (!exit_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

// Polls every 20 ms; a second call after success returns the cached Exit without calling waitpid.
std::optional<Exit> Child::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!exit_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_ = WIFEXITED(status) ? Exit{true, WEXITSTATUS(status)} : Exit{false, WTERMSIG(status)};
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exit_;
}

std::string Child::stderr_text(std::chrono::milliseconds limit) {
  std::string text;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{stderr_fd_, POLLIN, 0};
    // Recomputed on each pass, so with no time left the poll is skipped and treated as a timeout;
    // EINTR retries with what remains.
    const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      text += "\n[standard error still open after " + std::to_string(limit.count()) + " ms]";
      return text;
    }
    const ssize_t n = read(stderr_fd_, buffer, sizeof buffer);
    // Zero is end of file (every writer closed); an error also returns the text gathered so far.
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

std::filesystem::path make_temp_dir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so the returned path is the created directory.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace process_testing
