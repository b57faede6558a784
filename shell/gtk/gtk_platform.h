// The GTK 3 + WebKitGTK 4.1 backend of the window shell.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <thread>
#include <vector>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_window.h"
#include "shell/gtk/script_queue.h"
#include "shell/platform.h"

namespace shell::gtk {

// Owns the WebKit context and every window, and lives on the main thread. Workers enter only
// through run_on_main, ask_yes_no and the file dialog calls, which all hand their work to queue_.
class GtkPlatform final : public Platform {
 public:
  // Main thread, after gtk_init_check succeeded (see make_platform).
  explicit GtkPlatform(const PlatformOptions& options);

  Result<Window*> create_window(const WindowConfig& config, WindowCallbacks callbacks) override;
  void run() override;
  [[noreturn]] void exit(int status) override;
  void run_on_main(std::function<void()> task) override;
  bool ask_yes_no(const std::string& title, const std::string& message) override;
  Result<void> open_with_default_handler(const std::string& target) override;
  std::string version() const override;
  void choose_file_to_save(const FileDialog& dialog, FileChoice done) override;
  void choose_file_to_open(const FileDialog& dialog, FileChoice done) override;

 private:
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
  bool show_question(const std::string& title, const std::string& message);
  void show_file_dialog(GtkFileChooserAction action, const FileDialog& dialog, FileChoice done);
  GtkShellWindow* window_of(WebKitWebView* view) const;

  PlatformOptions options_;
  // Set when the object is built; make_platform builds it on the process's first thread, which
  // on_main_thread then compares against.
  std::thread::id main_thread_ = std::this_thread::get_id();
  // queue_ is declared before windows_, and each window keeps a reference to it; members are
  // destroyed in reverse order, so the windows go before the queue.
  ScriptQueue queue_;
  GObjectPtr<WebKitWebContext> context_;
  // The windows are also destroyed before context_, the context their views were built with.
  std::vector<std::unique_ptr<GtkShellWindow>> windows_;
};

}  // namespace shell::gtk
