// Test doubles for driving the bridge without a window: a window that
// records the scripts it is handed, and a host that records what it is asked.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/host.h"
#include "shell/window.h"

namespace bridge_test {

// A window double that keeps, under a mutex, each script it accepts, so tests can read them while
// other threads are still emitting.
class FakeWindow : public shell::Window {
 public:
  explicit FakeWindow(std::string label, std::string url = "core://localhost/index.html")
      : label_(std::move(label)), url_(std::move(url)) {}

  const std::string& label() const override { return label_; }
  std::string url() const override { return url_; }
  // When gone is set, the script is refused with the error and not recorded.
  Result<void> evaluate_script(std::string script) override {
    std::lock_guard lock(mutex_);
    if (gone) return make_error("the web view is gone");
    scripts_.push_back(std::move(script));
    return {};
  }
  shell::WindowState state() const override { return state_value; }

  // Returns a copy, so the caller can go through it while other threads keep appending.
  std::vector<std::string> scripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
  }
  // Gives an empty string when nothing has been recorded.
  std::string last_script() const {
    std::lock_guard lock(mutex_);
    return scripts_.empty() ? "" : scripts_.back();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
  }
  void set_url(std::string url) { url_ = std::move(url); }

  // Set by a test to make every later evaluate_script fail.
  bool gone = false;
  shell::WindowState state_value;

 private:
  std::string label_;
  std::string url_;
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
};

// A host double that records each question as "title|message" and each opened target; ask_yes_no
// always returns `answer`.
class FakeHost : public bridge::Host {
 public:
  bool ask_yes_no(const std::string& title, const std::string& message) override {
    questions.push_back(title + "|" + message);
    return answer;
  }
  Result<void> open_with_default_handler(const std::string& target) override {
    opened.push_back(target);
    return {};
  }
  std::string shell_version() const override { return "2.44.0"; }

  bool answer = true;
  std::vector<std::string> questions;
  std::vector<std::string> opened;
};

// A fresh temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the trailing XXXXXX of the buffer in place, which is why pattern.data()
    // is passed and pattern is then read back as the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bridge-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // Errors during removal are ignored, so the destructor does not throw.
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // file("") gives the directory itself, which is how the file tests list its contents.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace bridge_test
