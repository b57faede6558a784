/*
 * Answers a page's request to one of the built-in services. handle checks the service name against
 * the six known ones, takes the nested "message" object and its "cmd" operation, then hands off to
 * that service's method. Each method checks its fields and does one of three things: answers
 * directly, refuses with refusal_error, or lists the operations it knows through unknown_variant.
 * Event operations go to the shared EventChannel, Window queries go to a window looked up in
 * WindowList, and App, Shell and Dialog reach the Host. open is public so that outside links and
 * the page's own Shell "open" pass the same scope check.
 */
#include "bridge/services.h"

#include "bridge/event_name.h"
#include "bridge/service_fields.h"
#include "bridge/window_service.h"

namespace bridge {

namespace {

// Reads and checks an event name field.
Result<std::string> event_name_field(const Json& request, const char* key) {
  auto name = required_string(request, key);
  // required_string's error is passed on as it is; only the name check's error is rewrapped.
  if (!name) return name;
  auto valid = check_event_name(*name);
  if (!valid) return make_error(valid.error());
  return name;
}

// Reads and checks an optional window label field.
Result<std::optional<std::string>> window_label_field(const Json& request, const char* key) {
  auto label = optional_string(request, key);
  // An error, an absent label or a null label returns at once. Only a present label is checked.
  if (!label || !*label) return label;
  auto valid = check_window_label(**label);
  if (!valid) return make_error(valid.error());
  return label;
}

}  // namespace

std::string unknown_service_text(const std::string& service) {
  return "The `" + service + "` module is not enabled. You must enable one of its APIs in the allowlist.";
}

Error refusal_error(const std::string& permission_key) {
  return make_error(permission_key + " API not in the allowlist (" + kAllowlistReference + ")");
}

Result<Json> Services::handle(shell::Window& from, const std::string& service, const Json& args) {
  const bool known = service == "Event" || service == "App" || service == "Window" || service == "Shell" ||
                     service == "Dialog" || service == "Notification";
  // The service name is checked first, so an unknown service reports that rather than a missing
  // "message" field.
  if (!known) return make_error(unknown_service_text(service));

  auto request = required_object(args, "message");
  if (!request) return make_error(request.error());
  auto op = required_string(**request, "cmd");
  if (!op) return make_error(op.error());

  if (service == "Event") return event(from, *op, **request);
  if (service == "App") return app(*op);
  if (service == "Window") return window(from, *op, **request);
  if (service == "Shell") return shell(*op, **request);
  if (service == "Dialog") return dialog(*op, **request);
  // Only Notification reaches here, since the known-name check above admits just these six.
  return notification(*op);
}

Result<Json> Services::event(shell::Window& from, const std::string& op, const Json& request) {
  if (op == "listen") {
    auto name = event_name_field(request, "event");
    if (!name) return make_error(name.error());
    auto label = window_label_field(request, "windowLabel");
    if (!label) return make_error(label.error());
    auto handler = required_callback_id(request, "handler");
    if (!handler) return make_error(handler.error());
    // `handler` is the page's callback id. The channel answers with the listener id that a later
    // unlisten passes back as "eventId".
    return events_.listen(from, *name, *label, *handler);
  }
  if (op == "unlisten") {
    auto name = event_name_field(request, "event");
    if (!name) return make_error(name.error());
    auto id = required_u32(request, "eventId");
    if (!id) return make_error(id.error());
    return events_.unlisten(from, *name, *id);
  }
  if (op == "emit") {
    auto name = event_name_field(request, "event");
    if (!name) return make_error(name.error());
    auto label = window_label_field(request, "windowLabel");
    if (!label) return make_error(label.error());
    const auto payload = request.find("payload");
    // An absent payload becomes nothing, while an explicit null is kept as a JSON null value.
    return events_.emit_from_page(from, *name, *label,
                                  payload == request.end() ? std::nullopt : std::optional<Json>(*payload));
  }
  return unknown_variant(op, {"listen", "unlisten", "emit"});
}

Result<Json> Services::app(const std::string& op) {
  if (op == "getAppName") return Json(config_.app_name);
  if (op == "getAppVersion") return Json(config_.app_version);
  if (op == "getShellVersion") return Json(host_.shell_version());
  if (op == "show" || op == "hide") return refusal_error("app > " + op);
  return unknown_variant(op, {"getAppName", "getAppVersion", "getShellVersion", "show", "hide"});
}

Result<Json> Services::window(shell::Window& from, const std::string& op, const Json& request) {
  // Refused operations are answered before the label is read, so a refused call with a bad label
  // still gets the refusal.
  if (auto key = refused_window_operation(op)) return refusal_error(*key);
  auto label = window_label_field(request, "label");
  if (!label) return make_error(label.error());
  // With no label the caller's own window is queried. When `target` is null a label was given, so
  // `**label` below is set.
  shell::Window* target = *label ? windows_.find(**label) : &from;
  if (target == nullptr) return make_error("window `" + **label + "` not found");
  // window_query answers nothing for an operation it does not know, which leads to the
  // unknown-variant text.
  if (auto answer = window_query(target->state(), op)) return std::move(*answer);
  return unknown_variant(op, {"title", "innerSize", "outerSize", "innerPosition", "outerPosition", "scaleFactor",
                              "isFullscreen", "isMaximized", "isMinimized", "isVisible", "isFocused", "isDecorated",
                              "isResizable", "isMaximizable", "isMinimizable", "isClosable", "theme",
                              "currentMonitor", "availableMonitors"});
}

Result<void> Services::open(const std::string& target) {
  // The scope is checked before the host is called, so a refused target is never handed to the
  // default handler.
  if (!scope_.allows(target)) return make_error("the target `" + target + "` is not allowed by the open scope");
  return host_.open_with_default_handler(target);
}

Result<Json> Services::shell(const std::string& op, const Json& request) {
  if (op == "open") {
    auto target = required_string(request, "target");
    if (!target) return make_error(target.error());
    auto opened = open(*target);
    if (!opened) return make_error(opened.error());
    return Json(nullptr);
  }
  if (op == "execute" || op == "spawn" || op == "kill" || op == "writeStdin") {
    return refusal_error("shell > execute or shell > sidecar");
  }
  return unknown_variant(op, {"open", "execute", "spawn", "kill", "writeStdin"});
}

Result<Json> Services::dialog(const std::string& op, const Json& request) {
  if (op == "ask") {
    auto message = required_string(request, "message");
    if (!message) return make_error(message.error());
    auto title = optional_string(request, "title");
    if (!title) return make_error(title.error());
    // An absent or null title falls back to the app name: {"message": "Delete?"} is asked under
    // config_.app_name.
    return Json(host_.ask_yes_no(title->value_or(config_.app_name), *message));
  }
  if (op == "open" || op == "save" || op == "message" || op == "confirm") return refusal_error("dialog > " + op);
  return unknown_variant(op, {"ask", "open", "save", "message", "confirm"});
}

Result<Json> Services::notification(const std::string& op) {
  // These answers are fixed and never reach the host.
  if (op == "requestPermission") return Json("denied");
  if (op == "isPermissionGranted") return Json(false);
  if (op == "notify") return refusal_error("notification > all");
  return unknown_variant(op, {"requestPermission", "isPermissionGranted", "notify"});
}

}  // namespace bridge
