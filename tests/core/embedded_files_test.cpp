// Lookup and decompression of embedded files, and the table of this build.
#include "core/embedded_files.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <random>

#include "core/page_files.h"
#include "tests/core/brotli_fixture.h"

namespace core {
namespace {

// A key matches only as written. A missing leading slash, different case, an added slash, an empty
// key or a directory prefix each find nothing.
TEST(EmbeddedFiles, FindsFilesByExactKeyOnly) {
  core::testing::FileTable table;
  table.add("/index.html", "<!doctype html>").add("/assets/a.js", "js");
  EmbeddedFiles files = table.files();
  EXPECT_EQ(files.get("/index.html"), "<!doctype html>");
  EXPECT_EQ(files.get("/assets/a.js"), "js");
  for (const char* key : {"index.html", "/INDEX.html", "/index.html/", "", "/assets"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(files.get(key));
  }
}

// Larger than several input blocks of 4096 bytes once compressed.
TEST(EmbeddedFiles, DecompressesFilesSpanningManyInputBlocks) {
  // The fixed seed gives the same bytes on every run. Characters drawn from 32 to 95 are random
  // enough that the compressed size stays large.
  std::mt19937 random(7);
  std::string bytes(100000, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 64 + 32);
  core::testing::FileTable table;
  table.add("/big.bin", bytes);
  EmbeddedFiles files = table.files();
  // This guards the test's premise: the stored stream really spans more than three 4096-byte
  // blocks.
  ASSERT_GT(files.entries()[0].size, 3 * 4096u);
  EXPECT_EQ(files.get("/big.bin"), bytes);
}

TEST(EmbeddedFiles, TreatsDamagedBytesAsAbsent) {
  const std::vector<std::uint8_t> good = core::testing::brotli(std::string(5000, 'x') + "end");
  // One stream is cut short by two bytes, and another has a byte after its complete end. Both must
  // read as absent, so get accepts only a stream that ends exactly at the stored size.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 2);
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  core::testing::FileTable table;
  table.add_raw("/truncated", truncated).add_raw("/trailing", trailing).add_raw("/garbage", {0xff, 0xff, 0xff})
      .add_raw("/empty", {});
  EmbeddedFiles files = table.files();
  for (const char* key : {"/truncated", "/trailing", "/garbage", "/empty"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(files.get(key));
  }
}

// The SHA-256 digest is base64-encoded and quoted as a CSP source. With 32 digest bytes this gives
// 44 characters, plus 9 for "'sha256-" and the closing quote: the 53 checked below.
std::string csp_sha256(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  unsigned char base64[64];
  const int length = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64), length) + "'";
}

// The table generated from the page build: the document first, a script and
// a style sheet, and one digest per script in CSP source form.
TEST(PageFiles, HoldTheBuiltPageAndItsScriptDigest) {
  EmbeddedFiles files(page_file_entries(), page_script_digests());
  ASSERT_FALSE(files.entries().empty());
  EXPECT_EQ(files.entries()[0].key, "/index.html");
  auto document = files.get("/index.html");
  ASSERT_TRUE(document);
  EXPECT_NE(document->find("<title>Tamarel</title>"), std::string::npos);

  std::vector<std::string> script_digests;
  bool has_style = false;
  for (const EmbeddedFile& entry : files.entries()) {
    auto bytes = files.get(entry.key);
    ASSERT_TRUE(bytes) << entry.key;
    // Digests are collected in entry order and compared by index, so the table's digests must
    // follow the order of the .js entries.
    if (entry.key.ends_with(".js")) script_digests.push_back(csp_sha256(*bytes));
    has_style = has_style || entry.key.ends_with(".css");
  }
  EXPECT_TRUE(has_style);
  ASSERT_EQ(script_digests.size(), files.script_digests().size());
  for (std::size_t i = 0; i < script_digests.size(); ++i) {
    EXPECT_EQ(files.script_digests()[i], script_digests[i]);
    EXPECT_EQ(files.script_digests()[i].size(), 53u);
  }
}

}  // namespace
}  // namespace core
