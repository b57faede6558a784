// Starting the real executable as a child process and reading how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace process_testing {

struct Exit {
  bool exited = false;  // false: ended by a signal
  int status = -1;      // exit status when `exited`, else the signal
};

class Child {
 public:
  // Starts `program` with `args` in `workdir` with exactly `env` as its
  // environment, standard error captured. With `remove_workdir`, the child
  // removes its (empty) working directory after entering it and before the
  // program starts, so nothing, not even root, can create a file there.
  Child(const std::string& program, const std::vector<std::string>& args,
        const std::map<std::string, std::string>& env, const std::filesystem::path& workdir,
        bool remove_workdir = false);
  ~Child();  // kills the child if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits up to `limit` for the child to end; nothing if it still runs.
  std::optional<Exit> wait(std::chrono::milliseconds limit);

  // All the child wrote to standard error, read until it closes the pipe or
  // for at most `limit` while it keeps running (a note then ends the text),
  // so a failure's report never waits on a child that hangs.
  std::string stderr_text(std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int stderr_fd_ = -1;
  std::optional<Exit> exit_;
};

// A fresh empty directory under the system's temporary folder.
std::filesystem::path make_temp_dir(const std::string& prefix);

}  // namespace process_testing
