// Native file dialogs: the user picks a file to write or to read.
//
// A dialog never blocks the caller: it is shown and the answer comes later
// through a callback, so the main thread keeps serving its queue (scripts,
// events, other commands) while the user browses folders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// One entry of the dialog's file-type list, e.g. {"Base Tamarel", {"*.db"}}.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // shell globs: "*.db", "*.csv"
};

struct FileDialog {
  std::string title;
  std::string suggested_name;  // save dialogs only: the name filled in
  std::vector<FileFilter> filters;  // empty: every file; the first is selected
};

// The answer: the chosen file's absolute path, or nothing when the user
// cancelled (or the dialog could not be shown).
using FileChoice = std::function<void(std::optional<std::string> path)>;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // Any thread (the commands that ask run on the books' worker); the dialog
  // is shown on the main thread, after the work queued there before the
  // call. Shows a dialog modal to the first window, with the buttons
  // "Enregistrer" (or "Ouvrir") and "Annuler", and returns at once; `done`
  // runs later on the main thread exactly once. The save dialog asks before
  // replacing an existing file; the open dialog offers existing files only.
  virtual void choose_file_to_save(const FileDialog& dialog, FileChoice done) = 0;
  virtual void choose_file_to_open(const FileDialog& dialog, FileChoice done) = 0;
};

}  // namespace shell
