/*
 * Turns GTK window and web-view signals into named window events handed to one sink.
 * connect_window_events allocates a single EventState that every handler shares. The handlers keep
 * the last size, position, scale, theme and dragged paths there, so most of them emit only on a
 * change. The destroy handler's closure notify frees the state. It first disconnects the theme
 * handlers on the process-wide GtkSettings and removes any pending idle cancel check.
 */
#include "shell/gtk/window_events.h"

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "shell/gtk/gobject_ptr.h"

namespace shell::gtk {

namespace {

// What the handlers remember between signals; freed with the window.
struct EventState {
  EventSink sink;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::optional<Size> inner;
  std::optional<Position> position;
  int scale = 0;
  std::string theme;
  std::vector<std::string> dragged_paths;
  bool dropped = false;
  std::vector<gulong> settings_handlers;  // on the process-wide GtkSettings
  guint pending_cancel = 0;               // idle source of report_cancel

  void emit(const char* name, const Json& payload = nullptr) const { sink(WindowEvent{name, payload.dump()}); }
};

Json size_json(const Size& s) { return Json{{"width", s.width}, {"height", s.height}}; }

void on_size_allocate(GtkWidget* view, GdkRectangle* area, gpointer data) {
  auto* state = static_cast<EventState*>(data);
  const int scale = gtk_widget_get_scale_factor(view);
  // The allocation is in logical pixels; 400x300 at scale 2 is reported as 800x600.
  const Size inner{area->width * scale, area->height * scale};
  // size-allocate fires on every layout pass, so repeats of the same size are dropped; the first
  // allocation is always emitted.
  if (state->inner && state->inner->width == inner.width && state->inner->height == inner.height) return;
  state->inner = inner;
  state->emit("core://resize", size_json(inner));
}

gboolean on_configure(GtkWidget* window, GdkEventConfigure* event, gpointer data) {
  auto* state = static_cast<EventState*>(data);
  const int scale = gtk_widget_get_scale_factor(window);
  const Position position{event->x * scale, event->y * scale};
  if (!state->position || state->position->x != position.x || state->position->y != position.y) {
    // The first configure only records the position and sends no move. A later one at (30,20) at
    // scale 2 emits {"x":60,"y":40}.
    const bool first = !state->position;
    state->position = position;
    if (!first) state->emit("core://move", Json{{"x", position.x}, {"y", position.y}});
  }
  // FALSE lets GTK's default handling and other handlers see the event as well.
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<EventState*>(data)->emit("core://close-requested");
  return FALSE;  // nobody ended the process: let the window close
}

void on_destroy(GtkWidget*, gpointer data) { static_cast<EventState*>(data)->emit("core://destroyed"); }

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<EventState*>(data)->emit("core://focus");
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<EventState*>(data)->emit("core://blur");
  return FALSE;
}

void on_scale(GObject* window, GParamSpec*, gpointer data) {
  auto* state = static_cast<EventState*>(data);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  // state->scale starts at the scale seen at connect time, so a notify that leaves it unchanged
  // emits nothing.
  if (scale == state->scale) return;
  state->scale = scale;
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(state->view), &area);
  state->emit("core://scale-change",
              Json{{"scaleFactor", static_cast<double>(scale)},
                   {"size", size_json(Size{area.width * scale, area.height * scale})}});
}

void on_theme(GObject*, GParamSpec*, gpointer data) {
  auto* state = static_cast<EventState*>(data);
  std::string theme = current_theme();
  // Both theme settings are watched, so one change may notify twice; the stored theme keeps it to
  // one event.
  if (theme == state->theme) return;
  state->theme = theme;
  state->emit("core://theme-changed", theme);
}

// File drops: the paths arrive with the drag data; a leave that no drop
// follows (checked once the main loop is idle again) is a cancel.
std::vector<std::string> paths_of(GtkSelectionData* selection) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  g_strfreev(uris);
  return paths;
}

void on_drag_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto* state = static_cast<EventState*>(data);
  std::vector<std::string> paths = paths_of(selection);
  // Drag data can arrive repeatedly while hovering; only a new, non-empty list emits a hover and
  // resets dropped.
  if (paths.empty() || paths == state->dragged_paths) return;
  state->dragged_paths = std::move(paths);
  state->dropped = false;
  state->emit("core://file-drop-hover", state->dragged_paths);
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer data) {
  auto* state = static_cast<EventState*>(data);
  if (!state->dragged_paths.empty()) {
    state->dropped = true;
    state->emit("core://file-drop", state->dragged_paths);
    // Clearing the paths lets a later drag of the same files emit a hover again. It also leaves
    // the idle check queued by the leave before the drop with nothing to cancel.
    state->dragged_paths.clear();
  }
  return FALSE;  // the web view goes on with its own handling
}

gboolean report_cancel(gpointer data) {
  auto* state = static_cast<EventState*>(data);
  // Zeroed first, since the source ends by returning G_SOURCE_REMOVE and free_state must not
  // remove it again; a later leave may then queue a new check.
  state->pending_cancel = 0;
  if (!state->dropped && !state->dragged_paths.empty()) {
    state->dragged_paths.clear();
    state->emit("core://file-drop-cancelled");
  }
  return G_SOURCE_REMOVE;
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  // GTK sends a leave just before a drop too: decide once the drop had its turn.
  auto* state = static_cast<EventState*>(data);
  // Several leaves before the idle check runs share one check.
  if (!state->pending_cancel) state->pending_cancel = g_idle_add(&report_cancel, state);
}

void free_state(gpointer data, GClosure*) {
  auto* state = static_cast<EventState*>(data);
  GtkSettings* settings = gtk_settings_get_default();
  // GtkSettings outlives the window, so its handlers would otherwise keep calling into the freed
  // state.
  for (gulong id : state->settings_handlers) g_signal_handler_disconnect(settings, id);
  // A queued report_cancel would otherwise run on the freed state.
  if (state->pending_cancel) g_source_remove(state->pending_cancel);
  delete state;
}

}  // namespace

std::string current_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  // With no default settings the answer is "light".
  if (!settings) return "light";
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  // Takes ownership of the string g_object_get returned.
  GCharPtr owned(name);
  // A name such as "Adwaita-dark" counts as dark even when the prefer-dark flag is off.
  const bool dark_name = name && g_str_has_suffix(name, "-dark");
  return prefer_dark || dark_name ? "dark" : "light";
}

void connect_window_events(GtkWindow* window, WebKitWebView* view, EventSink sink) {
  auto* state = new EventState();
  state->sink = std::move(sink);
  state->window = window;
  state->view = view;
  // Stored up front so the first scale or theme notify is compared against the real starting
  // value.
  state->scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  state->theme = current_theme();
  // The destroy handler owns the state: it is freed when that handler goes,
  // which is when the window is finalised, after every other signal.
  g_signal_connect_data(window, "destroy", G_CALLBACK(on_destroy), state, &free_state, G_CONNECT_DEFAULT);
  // Connected on the view, so the size reported is the web content area rather than the whole
  // window.
  g_signal_connect(view, "size-allocate", G_CALLBACK(on_size_allocate), state);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), state);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), state);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), state);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), state);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale), state);
  for (const char* setting : {"notify::gtk-application-prefer-dark-theme", "notify::gtk-theme-name"}) {
    state->settings_handlers.push_back(
        g_signal_connect(gtk_settings_get_default(), setting, G_CALLBACK(on_theme), state));
  }
  // The drag signals are watched on the view, where the files are dropped.
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), state);
}

}  // namespace shell::gtk
