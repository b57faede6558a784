// Small helpers for tests that fork processes working on one database file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

// Waits for `child` and returns its wait status.
inline int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) == -1) {
  }
  return status;
}

}  // namespace store_test
