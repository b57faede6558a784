// The navigation policy, fed any address a page could send a frame or a new
// window to (as it is, and behind the page's origin), from a click or not.
//
// Must hold: a frame goes only to the origin or to a local document; nothing
// ever opens a new window; only a click offers an address to the system's
// browser, and never one of the origin; the main frame shows only the origin
// (or about:blank).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/navigation_policy.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::string_view kOrigin = "core://localhost";

bool is_local(std::string_view uri) {
  return uri.starts_with("about:") || uri.starts_with("data:") || uri.starts_with("blob:");
}

void check_address(const std::string& uri) {
  const bool on_origin = shell::is_on_origin(uri, kOrigin);
  fuzz::check(!on_origin || uri.starts_with(kOrigin), "an address off the origin passed as on it: " + uri);
  for (const bool click : {false, true}) {
    const auto frame = shell::judge_navigation(uri, kOrigin, false, click);
    fuzz::check(frame != shell::Navigation::allow || on_origin || is_local(uri), "a frame may go to " + uri);
    fuzz::check(frame != shell::Navigation::open_outside || (click && !on_origin),
                "offered to the browser without a click or on the origin: " + uri);
    fuzz::check(shell::judge_navigation(uri, kOrigin, true, click) != shell::Navigation::allow,
                "a new window was allowed for " + uri);
  }
  fuzz::check(!shell::main_frame_may_show(uri, kOrigin) || on_origin || uri == "about:blank",
              "the main frame may show " + uri);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check_address(input);
  check_address(std::string(kOrigin) + input);
  return 0;
}
