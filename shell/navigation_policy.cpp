#include "shell/navigation_policy.h"

namespace shell {

namespace {

// Documents that come from no server: an empty frame, inline text, an object
// made by the page.
bool is_local_document(std::string_view uri) {
  return uri.starts_with("about:") || uri.starts_with("data:") || uri.starts_with("blob:");
}

}  // namespace

bool is_on_origin(std::string_view uri, std::string_view origin) {
  if (origin.empty() || !uri.starts_with(origin)) return false;
  if (uri.size() == origin.size()) return true;
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

Navigation judge_navigation(std::string_view uri, std::string_view origin, bool new_window, bool user_gesture) {
  if (!new_window && (is_on_origin(uri, origin) || is_local_document(uri))) return Navigation::allow;
  if (user_gesture && !is_on_origin(uri, origin) && !is_local_document(uri)) return Navigation::open_outside;
  return Navigation::refuse;
}

bool main_frame_may_show(std::string_view uri, std::string_view origin) {
  return is_on_origin(uri, origin) || uri == "about:blank";
}

}  // namespace shell
