// The page-origin request handler, fed any address the web view could ask
// for (as it is, and behind the page's origin).
//
// Must hold: every request is answered, with status 200, the bytes of one of
// the embedded files (an HTML file as valid UTF-8), a non-empty content type
// repeated in the header, and our origin in the CORS header; the exact
// address of a file serves that file.
#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/embedded_files.h"
#include "app/page_request.h"
#include "core/utf8.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct PlainFile {
  std::string_view key;
  std::string_view bytes;
};

// A page with an invalid byte in its document, nested and spaced names.
constexpr PlainFile kFiles[] = {
    {"/index.html", "<!doctype html><title>T\xff</title><script src=/assets/app.js></script>"},
    {"/assets/app.js", "console.log('app')"},
    {"/assets/style.css", "body{margin:0}"},
    {"/about.html", "<html>about</html>"},
    {"/docs/index.html", "<html>docs</html>"},
    {"/a b.txt", "spaced"},
    {"/caf\xc3\xa9.svg", "<svg/>"},
};

// The table the generated page-file source would hold, compressed once.
class Page {
 public:
  Page() {
    for (const PlainFile& file : kFiles) {
      std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(file.bytes.size()) + 16);
      std::size_t size = out.size();
      fuzz::check(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                        file.bytes.size(), reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                        &size, out.data()) == BROTLI_TRUE,
                  "cannot compress the test page");
      out.resize(size);
      compressed_.push_back(std::move(out));
    }
    for (std::size_t i = 0; i < std::size(kFiles); ++i)
      entries_.push_back({kFiles[i].key, compressed_[i].data(), compressed_[i].size()});
  }
  core::EmbeddedFiles files() const { return core::EmbeddedFiles(entries_, {}); }

 private:
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<core::EmbeddedFile> entries_;
};

// The served bytes for `file` (an HTML file repaired to UTF-8).
std::string served_bytes(const PlainFile& file) {
  return file.key.ends_with(".html") ? core::repair_utf8(file.bytes) : std::string(file.bytes);
}

void check_request(const core::EmbeddedFiles& files, const std::string& url) {
  const auto response = app::serve_page_request(files, url);
  fuzz::check(response.has_value(), "no answer for " + url);
  fuzz::check(response->status == 200 && response->reason == "OK", "not 200 OK for " + url);
  fuzz::check(!response->content_type.empty(), "no content type for " + url);
  bool type_header = false, origin_header = false;
  for (const auto& [name, value] : response->headers) {
    type_header |= name == "Content-Type" && value == response->content_type;
    origin_header |= name == "Access-Control-Allow-Origin" && value == app::kPageOrigin;
  }
  fuzz::check(type_header && origin_header, "headers missing for " + url);

  bool known = false;
  for (const PlainFile& file : kFiles) known |= response->body == served_bytes(file);
  fuzz::check(known, "bytes of no embedded file served for " + url);
  if (response->content_type.starts_with("text/html"))
    fuzz::check(core::repair_utf8(response->body) == response->body, "invalid UTF-8 served for " + url);

  for (const PlainFile& file : kFiles)
    if (url == std::string(app::kPageOrigin) + std::string(file.key))
      fuzz::check(response->body == served_bytes(file), "another file served for its own address " + url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Page page;
  static const core::EmbeddedFiles files = page.files();
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_request(files, text);
  check_request(files, std::string(app::kPageOrigin) + text);
  return 0;
}
