// Opening a file that someone else may have replaced by anything: a named
// pipe, a device, a symbolic link to /dev/zero, a folder, a file that keeps
// growing. Only a regular file of bounded size is ever read, and opening
// never waits (a pipe without a writer would block the caller for good).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

namespace core {

// What went wrong, for callers that word their own refusal.
enum class FileProblem { none, missing, not_regular, too_large, unreadable };

// An open regular file; closes it when destroyed.
class RegularFile {
 public:
  RegularFile(RegularFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RegularFile& operator=(RegularFile&&) = delete;
  ~RegularFile();

  int fd() const { return fd_; }

 private:
  friend Result<RegularFile> open_regular_file(const std::string&, std::uint64_t, FileProblem&);
  explicit RegularFile(int fd) : fd_(fd) {}
  int fd_;
};

// Opens `path` (following symbolic links) for reading without blocking,
// then keeps it only if it is a regular file of at most `max_size` bytes.
// Fails with a French sentence naming the file; `problem` receives the kind
// of failure (none on success).
Result<RegularFile> open_regular_file(const std::string& path, std::uint64_t max_size, FileProblem& problem);

// The whole contents of `file`, read from its start, at most `max_size`
// bytes (a file that grew past it since it was opened is refused). Fails
// with a French sentence naming `path`.
Result<std::string> read_all(const RegularFile& file, const std::string& path, std::uint64_t max_size);

// open_regular_file then read_all.
Result<std::string> read_regular_file(const std::string& path, std::uint64_t max_size, FileProblem& problem);

}  // namespace core
