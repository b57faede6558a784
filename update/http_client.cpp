#include "update/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace update {
namespace {

// curl's global set-up, once per process and thread-safe through the static.
void ensure_curl_initialised() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)init;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// State shared with curl's callbacks for one transfer.
struct Transfer {
  CURL* curl = nullptr;
  const std::function<BodyDecision(const ResponseHead&)>* on_head = nullptr;
  const std::function<BodyDecision(std::string_view)>* on_piece = nullptr;
  ResponseHead head;
  bool head_delivered = false;
  bool stopped = false;  // the reader chose to stop: not an error
  // An exception thrown by the reader, caught before it could cross curl's
  // C frames; the transfer ends and http_get reports it.
  std::optional<std::string> failure;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool iequals_prefix(std::string_view line, std::string_view name) {
  if (line.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

// Header lines of every response in a redirect chain arrive here; a new
// status line starts a new response, so only the final one's headers remain.
std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    t->head.content_length.reset();
  } else if (iequals_prefix(line, "content-length:")) {
    // A header line is at most curl's own limit (100 kB), but even that
    // allocation must not throw through curl.
    try {
      t->head.content_length = std::string(trim(line.substr(15)));
    } catch (...) {
      t->head.content_length.reset();
    }
  }
  return size * count;
}

// Runs one of the reader's callbacks. Nothing may unwind through curl's C
// frames, so an exception becomes the transfer's failure and a stop.
template <typename Call>
BodyDecision guarded(Transfer& t, Call&& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    t.failure = std::string("unexpected failure while reading the response: ") + e.what();
  } catch (...) {
    t.failure = "unexpected failure while reading the response";
  }
  return BodyDecision::stop;
}

// Hands the head to the reader once. Returns false when the reader stops.
bool deliver_head(Transfer& t) {
  if (t.head_delivered) return !t.stopped;
  t.head_delivered = true;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.head.status);
  t.head.reason = canonical_reason(t.head.status);
  if (guarded(t, [&] { return (*t.on_head)(t.head); }) == BodyDecision::stop) t.stopped = true;
  return !t.stopped;
}

// curl's C frames call this: it must not throw (guarded does the catching).
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto* t = static_cast<Transfer*>(user);
  if (!deliver_head(*t)) return 0;  // ends the transfer; reported as a stop
  const std::string_view piece(data, size * count);
  if (guarded(*t, [&] { return (*t->on_piece)(piece); }) == BodyDecision::stop) {
    t->stopped = true;
    return 0;
  }
  return size * count;
}

std::string describe(CURLcode rc, const char* detail) {
  std::string text = curl_easy_strerror(rc);
  if (detail[0] != '\0') text += ": " + std::string(trim(detail));
  return text;
}

}  // namespace

Result<ResponseHead> http_get(const HttpGet& request,
                              const std::function<BodyDecision(const ResponseHead&)>& on_head,
                              const std::function<BodyDecision(std::string_view)>& on_piece) {
  ensure_curl_initialised();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Error{"failed to create an HTTP handle"};
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const auto& h : request.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), h.c_str());
    if (!grown) return Error{"out of memory"};
    headers.release();
    headers.reset(grown);
  }
  Transfer t;
  t.curl = curl.get();
  t.on_head = &on_head;
  t.on_piece = &on_piece;
  char detail[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.max_redirects);
  // A redirect goes to https only: a plain hop would let anyone on the path
  // answer for the update server (an older signed package, other notes).
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header_line);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  if (request.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file->c_str());
  CURLcode rc = curl_easy_perform(c);
  if (t.failure) return Error{*t.failure};
  if (t.stopped) return t.head;
  if (rc != CURLE_OK) return Error{describe(rc, detail)};
  deliver_head(t);  // a response without a body still has a head
  if (t.failure) return Error{*t.failure};
  return t.head;
}

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  for (char ch : value)
    if (ch < '0' || ch > '9') return std::nullopt;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

std::string canonical_reason(long status) {
  static const std::map<long, const char*> reasons = {
      {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"},
      {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non Authoritative Information"},
      {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"},
      {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"},
      {303, "See Other"}, {304, "Not Modified"}, {305, "Use Proxy"},
      {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
      {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"},
      {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
      {406, "Not Acceptable"}, {407, "Proxy Authentication Required"},
      {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"},
      {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
      {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"}, {418, "I'm a teapot"}, {421, "Misdirected Request"},
      {422, "Unprocessable Entity"}, {423, "Locked"}, {424, "Failed Dependency"},
      {426, "Upgrade Required"}, {428, "Precondition Required"}, {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
      {503, "Service Unavailable"}, {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"}, {508, "Loop Detected"}, {510, "Not Extended"},
      {511, "Network Authentication Required"}};
  auto it = reasons.find(status);
  return it == reasons.end() ? "<unknown status code>" : it->second;
}

}  // namespace update
