/*
 * Builds and drives one shell window. The constructor sets up a content manager with the page's
 * start scripts and an "ipc" message channel, creates the web view, wraps it in a GTK window
 * configured from WindowConfig, wires events and policies, and then loads the first URL. From then
 * on, page messages go to callbacks_.on_message, custom-scheme requests to callbacks_.serve, and
 * every navigation and response passes through the policy handlers. view_alive_ turns false when
 * the view is destroyed, and url, evaluate_script and state read it before touching the view.
 */
#include "shell/gtk/gtk_window.h"

#include <cstring>

#include "shell/gtk/gobject_ptr.h"
#include "shell/navigation_policy.h"
#include "shell/gtk/window_events.h"

namespace shell::gtk {

namespace {

GObjectPtr<GdkPixbuf> pixbuf_of(const Icon& icon) {
  // g_bytes_new copies the pixels, so the pixbuf does not depend on icon afterwards. Rows are
  // packed RGBA at width*4 bytes, so a 32-pixel-wide icon has 128-byte rows.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GObjectPtr<GdkPixbuf> pixbuf(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

// Document-start scripts for the top frame of the page's own origin only:
// sub-frames and any other document never get the page's bridge functions.
void add_init_scripts(WebKitUserContentManager* manager, const std::vector<std::string>& scripts,
                      const std::string& origin) {
  const std::string pattern = origin + "/*";
  // WebKit expects a null-terminated array; its one entry points into pattern, which outlives
  // every call in the loop.
  const char* const allow_list[] = {pattern.c_str(), nullptr};
  for (const std::string& source : scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // Only the local reference is dropped here, once the manager has been handed the script.
    webkit_user_script_unref(script);
  }
}

Monitor monitor_of(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  // Monitor geometry is in logical pixels; multiplying by the integer scale gives device pixels,
  // so a 1920-wide area at scale 2 reports 3840.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return Monitor{model ? model : "", Position{area.x * scale, area.y * scale},
                 Size{area.width * scale, area.height * scale}, static_cast<double>(scale)};
}

}  // namespace

GtkShellWindow::GtkShellWindow(WebKitWebContext* context, const WindowConfig& config, WindowCallbacks callbacks,
                               ScriptQueue& queue, bool automation)
    : label_(config.label), origin_(config.origin), callbacks_(std::move(callbacks)), queue_(queue) {
  // The manager goes to the view as a construct property; this pointer only drops the
  // constructor's own reference when it returns.
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  add_init_scripts(manager.get(), config.init_scripts, origin_);
  // Connect before registering, so no message can slip past.
  g_signal_connect(manager.get(), "script-message-received::ipc", G_CALLBACK(&on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(manager.get(), "ipc");

  // is-controlled-by-automation can only be set at construction, and an automation session needs a
  // view that carries it.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                       manager.get(), "is-controlled-by-automation", automation ? TRUE : FALSE,
                                       nullptr));
  // Destruction flips view_alive_, which queued scripts and state() read after the view may be
  // gone.
  g_signal_connect(view_, "destroy", G_CALLBACK(&on_view_destroyed), this);
  // Connected before the first load, which is decided here too.
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&on_decide_policy), this);
  // view_ must exist before this call: build_window sets its size request and adds it to the
  // window.
  build_window(config);
  // Events are forwarded only while an on_event callback is set.
  connect_window_events(window_, view_, [this](const WindowEvent& event) {
    if (callbacks_.on_event) callbacks_.on_event(*this, event);
  });
  // The load comes last so that the start scripts and the policy handler already apply to the
  // first document.
  webkit_web_view_load_uri(view_, config.url.c_str());
  if (config.visible) gtk_widget_show_all(GTK_WIDGET(window_));
  // Focus goes to the view so that keyboard input reaches the page.
  if (config.focus) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkShellWindow::build_window(const WindowConfig& config) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_deletable(window_, config.closable);
  gtk_window_set_keep_above(window_, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar);
  gtk_window_set_focus_on_map(window_, config.focus);
  // The pixbuf is a temporary released at the end of this statement, after the window has taken
  // it.
  if (config.icon) gtk_window_set_icon(window_, pixbuf_of(*config.icon).get());
  // The minimum holds only when it is asked of the view, not of the window.
  if (config.min_width || config.min_height) {
    // -1 leaves a side unconstrained: a min_width of 400 alone gives a 400-wide minimum and no
    // minimum height.
    gtk_widget_set_size_request(GTK_WIDGET(view_), config.min_width.value_or(-1), config.min_height.value_or(-1));
  }
  if (config.max_width || config.max_height) {
    GdkGeometry hints{};
    // An unset side gets G_MAXSHORT, so capping only the width leaves the height effectively free.
    hints.max_width = config.max_width.value_or(G_MAXSHORT);
    hints.max_height = config.max_height.value_or(G_MAXSHORT);
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MAX_SIZE);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  if (config.maximized) gtk_window_maximize(window_);
  if (config.fullscreen) gtk_window_fullscreen(window_);
}

std::string GtkShellWindow::url() const {
  // The flag is read first because view_ points at a destroyed object once the view is gone.
  const char* uri = view_alive_->load() ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

Result<void> GtkShellWindow::evaluate_script(std::string script) {
  if (!view_alive_->load()) return make_error("the web view of window \"" + label_ + "\" is gone");
  // Main thread, in the order of the calls: see ScriptQueue.
  queue_.push([view = view_, alive = view_alive_, script = std::move(script)] {
    if (!alive->load()) return;
    // The length is passed explicitly, and with no callback the script's result and errors are
    // discarded.
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
  return {};
}

std::optional<Response> GtkShellWindow::serve(const std::string& uri) const {
  // Without a serve callback the scheme request gets no response.
  if (!callbacks_.serve) return std::nullopt;
  return callbacks_.serve(uri);
}

WindowState GtkShellWindow::state() const {
  WindowState s;
  if (!view_alive_->load()) {  // the window and its view are gone
    s.visible = false;
    return s;
  }
  GtkWidget* widget = GTK_WIDGET(window_);
  // GTK sizes and positions are logical; every size and position below is multiplied by the
  // widget's integer scale to give device pixels.
  const int scale = gtk_widget_get_scale_factor(widget);
  s.title = gtk_window_get_title(window_) ? gtk_window_get_title(window_) : "";
  s.scale_factor = scale;
  GtkAllocation inner;
  gtk_widget_get_allocation(GTK_WIDGET(view_), &inner);
  // The inner size is the view's allocation, which excludes the window's decorations.
  s.inner_size = Size{inner.width * scale, inner.height * scale};
  s.decorated = gtk_window_get_decorated(window_);
  s.resizable = gtk_window_get_resizable(window_);
  s.closable = gtk_window_get_deletable(window_);
  s.visible = gtk_widget_get_visible(widget);
  s.focused = gtk_window_is_active(window_);
  s.theme = current_theme();
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  // Before the window is realized there is no GdkWindow, so outer size, positions, window states
  // and monitors keep WindowState's defaults.
  if (gdk_window) {
    GdkRectangle frame;
    // Frame extents include the decorations; the origin read below is the client area's top-left
    // in root coordinates.
    gdk_window_get_frame_extents(gdk_window, &frame);
    s.outer_size = Size{frame.width * scale, frame.height * scale};
    s.outer_position = Position{frame.x * scale, frame.y * scale};
    int x = 0, y = 0;
    gdk_window_get_origin(gdk_window, &x, &y);
    s.inner_position = Position{x * scale, y * scale};
    const GdkWindowState flags = gdk_window_get_state(gdk_window);
    s.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
    s.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
    s.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    GdkDisplay* display = gdk_window_get_display(gdk_window);
    if (GdkMonitor* current = gdk_display_get_monitor_at_window(display, gdk_window)) {
      s.current_monitor = monitor_of(current);
    }
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      s.monitors.push_back(monitor_of(gdk_display_get_monitor(display, i)));
    }
  }
  return s;
}

// Main thread: a text posted by the page through window.webkit.messageHandlers.ipc.
// Any frame can post here (WebKitGTK does not say which one did), so the text
// carries no trust of its own: the bridge checks the invoke key and the
// window's own address, and the navigation policy keeps the main frame on the
// page's origin and every sub-frame off the network.
void GtkShellWindow::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Messages that are not strings, or that arrive while no on_message callback is set, are
  // dropped.
  if (!jsc_value_is_string(value) || !window->callbacks_.on_message) return;
  // jsc_value_to_string returns a fresh copy, which GCharPtr frees after the callback.
  GCharPtr text(jsc_value_to_string(value));
  window->callbacks_.on_message(*window, text.get());
}

// Main thread: every navigation, new-window request and response of the view.
gboolean GtkShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      window->decide_navigation(decision, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
      // TRUE tells WebKit the decision was taken here; any other type returns FALSE and gets
      // WebKit's default handling.
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision), window->origin_);
      return TRUE;
  }
  return FALSE;
}

void GtkShellWindow::decide_navigation(WebKitPolicyDecision* decision, bool new_window) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request without a URI is judged as the empty string.
  const std::string uri = raw ? raw : "";
  switch (judge_navigation(uri, origin_, new_window, webkit_navigation_action_is_user_gesture(action))) {
    case Navigation::allow:
      webkit_policy_decision_use(decision);
      return;
    // An outside link is never loaded in the view; its URI is only handed to on_outside_link, when
    // one is set.
    case Navigation::open_outside:
      webkit_policy_decision_ignore(decision);
      if (callbacks_.on_outside_link) callbacks_.on_outside_link(*this, uri);
      return;
    case Navigation::refuse:
      webkit_policy_decision_ignore(decision);
      return;
  }
}

// The product downloads nothing through the web view: a response the view
// cannot show, or one marked as an attachment, is dropped instead of saved.
void GtkShellWindow::decide_response(WebKitResponsePolicyDecision* decision, const std::string& origin) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* raw = webkit_uri_response_get_uri(response);
  const std::string uri = raw ? raw : "";
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  // Case-insensitive prefix match: "Attachment; filename=x" counts as an attachment, "inline" does
  // not.
  const bool attachment = disposition && g_ascii_strncasecmp(disposition, "attachment", std::strlen("attachment")) == 0;
  // Only the main frame's main resource is checked against the origin; sub-resources do not fail
  // this test.
  const bool foreign_top = webkit_response_policy_decision_is_main_frame_main_resource(decision) &&
                           !main_frame_may_show(uri, origin);
  // Any one of the three conditions drops the response.
  if (attachment || foreign_top || !webkit_response_policy_decision_is_mime_type_supported(decision)) {
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return;
  }
  webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
}

void GtkShellWindow::on_view_destroyed(GtkWidget*, gpointer self) {
  // Only the flag changes; this object lives on, and later calls find the view gone.
  static_cast<GtkShellWindow*>(self)->view_alive_->store(false);
}

}  // namespace shell::gtk
