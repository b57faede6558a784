/*
 * Parses an absolute URL with libcurl's URL API and copies its parts into a Url. The curl handle
 * and each text curl hands back are owned by unique_ptr deleters, so both are released on every
 * return path.
 */
#include "core/url.h"

#include <curl/curl.h>

#include <memory>

namespace core {

namespace {

struct UrlHandleFree {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleFree>;

struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};

// Reads one part of a parsed URL; nothing when the URL has no such part.
std::optional<std::string> url_part(CURLU* handle, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, 0) != CURLUE_OK) return std::nullopt;
  // curl_url_get allocated `raw`; owning it before the copy makes curl_free run once the
  // std::string is built.
  std::unique_ptr<char, CurlTextFree> owned(raw);
  return std::string(raw);
}

}  // namespace

Result<Url> parse_url(const std::string& text) {
  UrlHandle handle(curl_url());
  if (!handle) return make_error("out of memory while parsing URL \"" + text + "\"");
  CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0);
  if (code != CURLUE_OK) {
    return make_error("invalid URL \"" + text + "\": " + curl_url_strerror(code));
  }
  Url url;
  // Parts that curl reports absent get defaults: the given text, an empty scheme and host, and the
  // path "/". The port stays unset unless the URL names one. A URL that parsed but has no host is
  // still refused.
  url.text = url_part(handle.get(), CURLUPART_URL).value_or(text);
  url.scheme = url_part(handle.get(), CURLUPART_SCHEME).value_or("");
  url.host = url_part(handle.get(), CURLUPART_HOST).value_or("");
  url.path = url_part(handle.get(), CURLUPART_PATH).value_or("/");
  if (auto port = url_part(handle.get(), CURLUPART_PORT)) url.port = std::stoi(*port);
  if (url.host.empty()) return make_error("invalid URL \"" + text + "\": no host");
  return url;
}

}  // namespace core
