#include "app/page_request.h"

#include <array>

#include "core/content_type.h"
#include "core/utf8.h"

namespace app {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes into bytes; a "%" not followed by two hex digits stays
// as it is. The bytes are then read as UTF-8 with U+FFFD for broken sequences.
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return core::repair_utf8(bytes);
}

// The path part of the address, decoded, as a file name without its leading
// "/" ("index.html" for the root).
std::string requested_name(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = url.starts_with(origin) ? url.substr(origin.size()) : std::string_view{};
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  return decoded.empty() ? std::string("index.html") : decoded.substr(1);
}

// The table key of a name: "/" then its non-empty components joined by "/".
std::string key_of(std::string_view name) {
  std::string key;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (!part.empty()) key.append("/").append(part);
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return key.empty() ? "/" : key;
}

struct FoundFile {
  std::string key;
  std::string bytes;
};

// The first of: the name, name.html, name/index.html, index.html.
std::optional<FoundFile> find_file(const core::EmbeddedFiles& files, const std::string& name) {
  const std::array<std::string, 4> candidates = {name, name + ".html", name + "/index.html", "index.html"};
  for (const std::string& candidate : candidates) {
    std::string key = key_of(candidate);
    if (auto bytes = files.get(key)) return FoundFile{std::move(key), std::move(*bytes)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<shell::Response> serve_page_request(const core::EmbeddedFiles& files, std::string_view url,
                                                  std::string_view origin) {
  const std::string name = requested_name(url, origin);
  auto found = find_file(files, name);
  if (!found) return std::nullopt;

  shell::Response response;
  response.status = 200;
  response.reason = "OK";
  response.content_type = core::content_type_of(name, found->bytes);
  response.body = found->key.ends_with(".html") ? core::repair_utf8(found->bytes) : std::move(found->bytes);
  // The header as well as the type: without it fetch() sees no type.
  response.headers = {{"Content-Type", response.content_type},
                      {"Access-Control-Allow-Origin", std::string(origin)}};
  return response;
}

}  // namespace app
