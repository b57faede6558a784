// The native file dialogs as shared state for commands: the platform's own,
// reached through the small shell::FileDialogs interface.
#pragma once

#include "shell/platform.h"

namespace app {

class FileDialogsHost final : public shell::FileDialogs {
 public:
  // `platform` must outlive the host.
  explicit FileDialogsHost(shell::Platform& platform) : platform_(platform) {}

  void choose_file_to_save(const shell::FileDialog& dialog, shell::FileChoice done) override {
    platform_.choose_file_to_save(dialog, std::move(done));
  }
  void choose_file_to_open(const shell::FileDialog& dialog, shell::FileChoice done) override {
    platform_.choose_file_to_open(dialog, std::move(done));
  }

 private:
  shell::Platform& platform_;
};

}  // namespace app
