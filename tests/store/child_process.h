// Small helpers for tests that fork processes working on one database file.
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace store_test {

// Writes all of `text` to `fd`; pipes take it in pieces when it is long.
inline void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads `fd` to its end.
inline std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Waits for `child` and returns its wait status. A child still running after
// `limit` is killed (SIGKILL) and its status returned, so a hung child never
// holds the test: the caller's checks of the status report it. -1 when
// `child` is no child of this process.
inline int wait_for(pid_t child, std::chrono::seconds limit = std::chrono::seconds(250)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return status;
    if (done == -1 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// How a child killed mid-work ended, and the lines it had acknowledged on
// its pipe (one per unit of work it saw committed).
struct KilledChild {
  int status = -1;
  std::vector<std::string> acknowledged;
};

// Runs `work(ack_fd)` in a forked child, which works until it is killed,
// kills it with SIGKILL after `delay`, then reads what it acknowledged.
// The status stays -1 when no child could be started.
template <typename Work>
KilledChild kill_midway(Work&& work, std::chrono::milliseconds delay) {
  int ack[2];
  if (pipe(ack) != 0) return {};
  const pid_t child = fork();
  if (child == -1) {
    close(ack[0]);
    close(ack[1]);
    return {};
  }
  if (child == 0) {
    close(ack[0]);
    work(ack[1]);
    _exit(0);
  }
  close(ack[1]);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  KilledChild ended;
  ended.status = wait_for(child);
  std::istringstream lines(read_all(ack[0]));
  close(ack[0]);
  for (std::string line; std::getline(lines, line);) ended.acknowledged.push_back(line);
  return ended;
}

}  // namespace store_test
