// A window of the GTK backend: a GtkWindow holding one WebKitWebView.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "shell/gtk/script_queue.h"
#include "shell/platform.h"

namespace shell::gtk {

class GtkShellWindow final : public Window {
 public:
  // Main thread. Builds the window and its view on `context` (the view is
  // marked as controlled by automation when `automation` is set), adds the
  // config's document-start scripts and the "ipc" message channel, connects
  // the window events, shows the window and starts loading config.url.
  // `queue` must outlive the window.
  GtkShellWindow(WebKitWebContext* context, const WindowConfig& config, WindowCallbacks callbacks,
                 ScriptQueue& queue, bool automation);
  GtkShellWindow(const GtkShellWindow&) = delete;
  GtkShellWindow& operator=(const GtkShellWindow&) = delete;

  const std::string& label() const override { return label_; }
  std::string url() const override;
  Result<void> evaluate_script(std::string script) override;
  WindowState state() const override;

  WebKitWebView* web_view() const { return view_; }
  GtkWindow* gtk_window() const { return window_; }

  // Main thread: the answer for a request of the page's origin made by this
  // window's view.
  std::optional<Response> serve(const std::string& uri) const;

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  void decide_navigation(WebKitPolicyDecision* decision, bool new_window);
  static void decide_response(WebKitResponsePolicyDecision* decision, const std::string& origin);
  static void on_view_destroyed(GtkWidget*, gpointer self);
  void build_window(const WindowConfig& config);

  std::string label_;
  std::string origin_;
  WindowCallbacks callbacks_;
  ScriptQueue& queue_;
  GtkWindow* window_ = nullptr;     // owned by GTK's list of toplevels
  WebKitWebView* view_ = nullptr;   // owned by window_
  // Cleared on the main thread when the view is destroyed; queued scripts
  // check it before they touch the view.
  std::shared_ptr<std::atomic<bool>> view_alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace shell::gtk
