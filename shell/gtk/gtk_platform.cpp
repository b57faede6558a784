/*
 * Implements the GTK platform. make_platform checks that it runs on the process's first thread and
 * that a display opens. It then builds a GtkPlatform holding one WebKit context, a ScriptQueue
 * drained on the main loop, and every window it creates. Page requests on the custom scheme go to
 * the window that owns the requesting view. Workers reach the main thread only by pushing tasks
 * onto the queue, either returning at once or, for ask_yes_no, blocking on a future.
 * ask_before_window stands apart and shows a choice box before any platform exists.
 */
#include "shell/gtk/gtk_platform.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>

#include "shell/gtk/automation.h"
#include "shell/gtk/file_chooser.h"
#include "shell/gtk/scheme_handler.h"

namespace shell::gtk {

namespace {

// The web context with its data folder: local storage written in one run is
// found again in the next.
GObjectPtr<WebKitWebContext> make_context(const std::optional<std::string>& data_directory) {
  // Without a data folder the context is built with WebKit's own defaults.
  if (!data_directory) return GObjectPtr<WebKitWebContext>(webkit_web_context_new());
  GObjectPtr<WebKitWebsiteDataManager> data(
      webkit_website_data_manager_new("base-data-directory", data_directory->c_str(), nullptr));
  return GObjectPtr<WebKitWebContext>(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), nullptr)));
}

// In automation, the driver closes the browsing context to end a session;
// the process ends with it.
void on_view_close(WebKitWebView*, gpointer platform) { static_cast<GtkPlatform*>(platform)->exit(0); }

// Main thread: the product downloads nothing through the web view. Every
// download the view starts anyway (a link with a "download" attribute, a
// response the policy let through) is cancelled before anything is written.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) { webkit_download_cancel(download); }

// On Linux the first thread's thread id equals the process id, so this holds only on the thread
// that started the process.
bool is_process_main_thread() { return syscall(SYS_gettid) == getpid(); }

}  // namespace

GtkPlatform::GtkPlatform(const PlatformOptions& options)
    : options_(options), context_(make_context(options.data_directory)) {
  // Connected before any window exists, so a download started by the first page is cancelled too.
  g_signal_connect(context_.get(), "download-started", G_CALLBACK(&on_download_started), nullptr);
  // The handler maps the view to its window; a view not in windows_, or a window without a serve
  // callback, gets no response.
  register_page_scheme(context_.get(), options_.scheme,
                       [this](WebKitWebView* view, const std::string& uri) -> std::optional<Response> {
                         GtkShellWindow* window = window_of(view);
                         return window ? window->serve(uri) : std::nullopt;
                       });
  if (options_.automation) {
    // Sessions always get the first window's view, or null before any window has been created.
    allow_automation(context_.get(), options_.app_name, options_.app_version, [this]() -> WebKitWebView* {
      return windows_.empty() ? nullptr : windows_.front()->web_view();
    });
  }
}

Result<Window*> GtkPlatform::create_window(const WindowConfig& config, WindowCallbacks callbacks) {
  // GTK and WebKit objects may only be touched on the main thread.
  if (!on_main_thread()) return make_error("windows can only be created on the main thread");
  // windows_ owns each window and nothing here removes one, so the front entry stays the first
  // window created.
  windows_.push_back(
      std::make_unique<GtkShellWindow>(context_.get(), config, std::move(callbacks), queue_, options_.automation));
  GtkShellWindow* window = windows_.back().get();
  // Only automated runs end the process when the page closes its view.
  if (options_.automation) g_signal_connect(window->web_view(), "close", G_CALLBACK(&on_view_close), this);
  return static_cast<Window*>(window);
}

void GtkPlatform::run() { gtk_main(); }

// _exit skips atexit handlers and static destructors, so stdio buffers are flushed by hand first.
void GtkPlatform::exit(int status) {
  std::fflush(nullptr);
  _exit(status);
}

// Does not check the thread: a call from the main thread is queued too and runs on a later turn of
// the loop.
void GtkPlatform::run_on_main(std::function<void()> task) { queue_.push(std::move(task)); }

bool GtkPlatform::ask_yes_no(const std::string& title, const std::string& message) {
  if (on_main_thread()) return show_question(title, message);
  // Worker thread: the main thread shows the box; this one waits for the answer.
  std::promise<bool> answer;
  std::future<bool> future = answer.get_future();
  // The task holds the locals by reference; this is valid only because this thread waits on the
  // future until the task has set the value.
  queue_.push([&] { answer.set_value(show_question(title, message)); });
  return future.get();
}

// Main thread: a modal Yes/No box over the first window.
bool GtkPlatform::show_question(const std::string& title, const std::string& message) {
  GtkWindow* parent = windows_.empty() ? nullptr : windows_.front()->gtk_window();
  // The message goes through "%s" so that a percent sign in the text is shown as written, not read
  // as a format directive.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // gtk_dialog_run spins a nested loop until an answer comes. Closing the box without pressing Yes
  // gives another response, which counts as no.
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response == GTK_RESPONSE_YES;
}

Result<void> GtkPlatform::open_with_default_handler(const std::string& target) {
  GError* raw = nullptr;
  // On failure GLib may set raw; GErrorPtr frees it, and the fallback text covers a failure that
  // set no error.
  if (!g_app_info_launch_default_for_uri(target.c_str(), nullptr, &raw)) {
    GErrorPtr error(raw);
    return make_error(error ? error->message : "failed to open " + target);
  }
  return {};
}

void GtkPlatform::choose_file_to_save(const FileDialog& dialog, FileChoice done) {
  show_file_dialog(GTK_FILE_CHOOSER_ACTION_SAVE, dialog, std::move(done));
}

void GtkPlatform::choose_file_to_open(const FileDialog& dialog, FileChoice done) {
  show_file_dialog(GTK_FILE_CHOOSER_ACTION_OPEN, dialog, std::move(done));
}

// A call from a worker is queued behind the work handed over before it.
void GtkPlatform::show_file_dialog(GtkFileChooserAction action, const FileDialog& dialog, FileChoice done) {
  if (!on_main_thread()) {
    // The dialog is copied into the task because the caller's reference may be gone before the
    // main thread runs it; the task re-enters this method, now on the main thread.
    queue_.push([this, action, dialog, done = std::move(done)]() mutable {
      show_file_dialog(action, dialog, std::move(done));
    });
    return;
  }
  // The dialog is modal to the first window, or has no parent before any window exists.
  GtkWindow* parent = windows_.empty() ? nullptr : windows_.front()->gtk_window();
  show_file_chooser(parent, action, dialog, std::move(done));
}

std::string GtkPlatform::version() const {
  return "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
         "." + std::to_string(webkit_get_micro_version());
}

GtkShellWindow* GtkPlatform::window_of(WebKitWebView* view) const {
  for (const auto& window : windows_) {
    if (window->web_view() == view) return window.get();
  }
  return nullptr;
}

}  // namespace shell::gtk

namespace shell {

Result<std::unique_ptr<Platform>> make_platform(const PlatformOptions& options) {
  if (!gtk::is_process_main_thread()) return make_error("the window shell must be created on the main thread");
  // gtk_init_check prints nothing and fails when no display can be opened.
  if (!gtk_init_check(nullptr, nullptr)) {
    // The error names the display it tried, or says that DISPLAY is unset, so a headless start can
    // be diagnosed.
    const char* display = std::getenv("DISPLAY");
    return make_error(std::string("cannot open the display") +
                      (display && *display ? " \"" + std::string(display) + "\"" : " (DISPLAY is not set)"));
  }
  return std::unique_ptr<Platform>(std::make_unique<gtk::GtkPlatform>(options));
}

Result<std::optional<int>> ask_before_window(const std::string& title, const std::string& message,
                                             const std::vector<std::string>& choices, int default_choice) {
  // Opens the display on its own, since no platform exists yet when this runs.
  if (!gtk_init_check(nullptr, nullptr)) return make_error("cannot open the display");
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Each button's response id is its index in choices, so the response maps straight back to the
    // entry chosen.
    gtk_dialog_add_button(GTK_DIALOG(dialog), choices[i].c_str(), static_cast<int>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_choice);
  if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), default_choice)) {
    gtk_widget_grab_focus(button);
  }
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Let the box disappear before whatever comes next.
  while (gtk_events_pending()) gtk_main_iteration();
  // Responses outside the button ids, such as closing the box, give an empty optional: with
  // choices {"A","B"}, response 1 gives 1 and a negative one gives nothing.
  if (response < 0 || response >= static_cast<int>(choices.size())) return std::optional<int>();
  return std::optional<int>(response);
}

}  // namespace shell
