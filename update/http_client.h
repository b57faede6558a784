// HTTPS GET through libcurl with a streamed body.
//
// The updater makes two kinds of request: the manifest (small, read whole)
// and the package (large, handed over piece by piece as it arrives so that
// progress can be reported for every piece).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace update {

struct HttpGet {
  std::string url;
  std::vector<std::string> headers;  // "name: value"
  long max_redirects = 10;            // redirects followed at most
  std::optional<std::string> ca_file;  // none: the system's certificate store
};

// The final response's status line and the headers the updater reads.
struct ResponseHead {
  long status = 0;
  std::string reason;  // the canonical reason phrase of `status`
  std::optional<std::string> content_length;  // the raw header value
};

// What the body reader says after looking at the head: go on or stop here.
enum class BodyDecision { read, stop };

// Sends the request. `on_head` sees the final response's head once, before
// any body piece (also when there is no body); answering `stop` ends the
// transfer without error. `on_piece` then gets each received piece in order
// and may stop the transfer the same way (a body over the reader's limit).
// Redirects are followed to https addresses only. Returns the head, or the
// HTTP client's description when the request could not be sent or the body
// could not be read, or the text of an exception one of the readers threw
// (it never crosses libcurl).
Result<ResponseHead> http_get(const HttpGet& request,
                              const std::function<BodyDecision(const ResponseHead&)>& on_head,
                              const std::function<BodyDecision(std::string_view piece)>& on_piece);

// The announced size: a decimal number with at most one leading "+", that fits
// in 64 bits; anything else is none.
std::optional<std::uint64_t> parse_content_length(std::string_view header_value);

// "Not Found" for 404 and so on; "<unknown status code>" for codes without one.
std::string canonical_reason(long status);

}  // namespace update
