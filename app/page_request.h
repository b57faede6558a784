// Answers the web view's requests for the page's own origin from the
// embedded page files. Every address that names no file gets the document,
// so the page's routes and reloads all load the same page.
#pragma once

#include <optional>
#include <string_view>

#include "core/embedded_files.h"
#include "shell/platform.h"

namespace app {

// The origin the page is served from on this platform.
inline constexpr std::string_view kPageOrigin = "core://localhost";

// Serves one request by its full address ("core://localhost/assets/x.js?v=1").
// Returns status 200 "OK" with the file's bytes (a ".html" file repaired to
// valid UTF-8), "Content-Type" and "Access-Control-Allow-Origin" (`origin`)
// headers; nothing only when not even "/index.html" is in `files`.
std::optional<shell::Response> serve_page_request(const core::EmbeddedFiles& files, std::string_view url,
                                                  std::string_view origin = kPageOrigin);

}  // namespace app
