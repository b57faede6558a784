// How requests for the page's origin are answered from the embedded files.
#include "app/page_request.h"

#include <gtest/gtest.h>

#include "tests/core/brotli_fixture.h"

namespace app {
namespace {

// The document carries one byte that is not UTF-8 (\xFF): it must be served
// repaired, and still be recognised as HTML by its signature.
const std::string kDocument = "\n<!doctype html><html><head><title>Tamarel \xFF</title></head></html>";
// The lone \xFF byte is replaced by U+FFFD, which is encoded as EF BF BD.
const std::string kRepairedDocument = "\n<!doctype html><html><head><title>Tamarel \xEF\xBF\xBD</title></head></html>";
// The script contains "<html>" inside a string but not at its start, and it is still typed by its
// .js suffix.
const std::string kScript = "import{h}from\"x\";console.log(\"<html>\")";
const std::string kStyle = "body{margin:0}";

class PageRequestTest : public ::testing::Test {
 protected:
  PageRequestTest() {
    table_.add("/index.html", kDocument)
        .add("/assets/index-DvCQxXcl.js", kScript)
        .add("/assets/index-C8QcR9Tb.css", kStyle)
        .add("/docs/index.html", "<p>docs</p>")
        .add("/notes.txt", "plain words")
        .add("/html.txt", "<HTML>looks like a page")
        .add("/data.json", "{\"a\":1}")
        .add("/data.jsonld", "{}")
        .add("/lib.mjs", "export {}")
        .add("/a.less", "a{}")
        .add("/rows.csv", "a,b")
        .add("/favicon.ico", "\x01\x02")
        .add("/doc.rtf", "{\\rtf1}")
        .add("/clip.mp4", "....ftyp")
        .add("/blob.bin", "\x01\x02\x03")
        .add("/odd.xyz", "no type")
        .add("/logo.png", "\x89PNG\r\n\x1A\n....")
        .add_raw("/broken.js", {0x1b, 0xff, 0x00, 0x42});
  }

  // Rebuilds the files from the table on each call and keeps them in the fixture while the request
  // is served.
  std::optional<shell::Response> serve(const std::string& url) {
    files_ = table_.files();
    return serve_page_request(*files_, url);
  }

  core::testing::FileTable table_;
  std::optional<core::EmbeddedFiles> files_;
};

// `body` points at one of the constants above, holding the exact bytes expected.
struct Case {
  const char* url;
  const char* content_type;
  const std::string* body;
};

// Each address maps to a file in the table or falls back to the document. An empty path, a
// trailing slash, an empty query, a fragment and an unknown name all give the document. "%2D"
// decodes to "-", and a doubled slash still finds the script.
TEST_F(PageRequestTest, AnswersEveryAddressWithTheRightFileAndType) {
  const Case cases[] = {
      {"core://localhost/", "text/html", &kRepairedDocument},
      {"core://localhost", "text/html", &kRepairedDocument},
      {"core://localhost/achats", "text/html", &kRepairedDocument},
      {"core://localhost/achats/", "text/html", &kRepairedDocument},
      {"core://localhost/stock?", "text/html", &kRepairedDocument},
      {"core://localhost/rapports#x", "text/html", &kRepairedDocument},
      {"core://localhost/index", "text/html", &kRepairedDocument},
      {"core://localhost/assets/index-DvCQxXcl.js", "text/javascript", &kScript},
      {"core://localhost/assets/index%2DDvCQxXcl.js", "text/javascript", &kScript},
      {"core://localhost/assets//index-DvCQxXcl.js?v=2#top", "text/javascript", &kScript},
      {"core://localhost/assets/index-C8QcR9Tb.css", "text/css", &kStyle},
      // The document's icon link names a file the table lacks: the document
      // comes back, typed by the requested name alone.
      {"core://localhost/vite.svg", "image/svg+xml", &kRepairedDocument},
      // Another origin's address has no path: the document.
      {"https://example.com/assets/index-DvCQxXcl.js", "text/html", &kRepairedDocument},
      // Broken escapes and bytes that are not UTF-8 name no file.
      {"core://localhost/%FF%FE", "text/html", &kRepairedDocument},
      {"core://localhost/100%", "text/html", &kRepairedDocument},
      // A stored file that fails to decompress counts as absent.
      {"core://localhost/broken.js", "text/html", &kRepairedDocument},
  };
  // SCOPED_TRACE names the failing URL, since every case shares these assertions.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto response = serve(c.url);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->reason, "OK");
    EXPECT_EQ(response->content_type, c.content_type);
    EXPECT_EQ(response->body, *c.body);
  }
  // A folder's own index.html comes before the document.
  EXPECT_EQ(serve("core://localhost/docs")->body, "<p>docs</p>");
  EXPECT_EQ(serve("core://localhost/docs/")->body, "<p>docs</p>");
}

// "/html.txt" starts with "<HTML>", so its signature beats its .txt suffix. "/odd.xyz" has no
// known suffix and falls back to "text/html". "/logo.png" is typed "image/png".
TEST_F(PageRequestTest, TypesFilesBySignatureThenBySuffix) {
  const std::pair<const char*, const char*> cases[] = {
      {"/notes.txt", "text/plain"},        {"/html.txt", "text/html"},
      {"/data.json", "application/json"},  {"/data.jsonld", "application/ld+json"},
      {"/lib.mjs", "text/javascript"},     {"/a.less", "text/css"},
      {"/rows.csv", "text/csv"},           {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/doc.rtf", "application/rtf"},     {"/clip.mp4", "video/mp4"},
      {"/blob.bin", "application/octet-stream"}, {"/odd.xyz", "text/html"},
      {"/logo.png", "image/png"},
  };
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    auto response = serve(std::string("core://localhost") + path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->content_type, type);
  }
}

// Exactly two headers are expected, in this order. The allowed origin is the page's own scheme and
// host.
TEST_F(PageRequestTest, SendsTheTypeAndOriginHeaders) {
  auto response = serve("core://localhost/assets/index-DvCQxXcl.js");
  ASSERT_TRUE(response);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Content-Type", "text/javascript"}, {"Access-Control-Allow-Origin", "core://localhost"}};
  EXPECT_EQ(response->headers, expected);
}

// Without /index.html there is nothing to fall back on, so missing paths and the root give no
// response. A file that exists is still served.
TEST(PageRequest, FailsOnlyWithoutTheDocument) {
  core::testing::FileTable table;
  table.add("/assets/app.js", "x");
  core::EmbeddedFiles files = table.files();
  EXPECT_FALSE(serve_page_request(files, "core://localhost/"));
  EXPECT_FALSE(serve_page_request(files, "core://localhost/missing"));
  EXPECT_TRUE(serve_page_request(files, "core://localhost/assets/app.js"));
}

}  // namespace
}  // namespace app
