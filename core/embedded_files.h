// The page's files, compressed with Brotli and compiled into the executable,
// looked up by exact key ("/index.html", "/assets/index-….js").
//
// Each lookup decompresses its file anew into a fresh buffer: nothing is
// cached, so the files stay compressed in memory for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace core {

// One entry of a generated table: key and the Brotli-compressed bytes.
struct EmbeddedFile {
  std::string_view key;
  const std::uint8_t* data;
  std::size_t size;
};

// Decompresses a Brotli stream, feeding the decoder 4096 bytes at a time.
// Nothing when the stream is corrupt or truncated.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed);

class EmbeddedFiles {
 public:
  // `entries` and `script_digests` must outlive the object (generated tables
  // are static constants). A repeated key keeps its first entry.
  EmbeddedFiles(std::span<const EmbeddedFile> entries, std::span<const std::string_view> script_digests);

  // The file's bytes for an exact key, decompressed now; nothing when no entry
  // has that key or its bytes fail to decompress.
  std::optional<std::string> get(std::string_view key) const;

  std::span<const EmbeddedFile> entries() const { return entries_; }

  // CSP source forms ("'sha256-<base64>'") of every script file's digest.
  std::span<const std::string_view> script_digests() const { return script_digests_; }

 private:
  std::span<const EmbeddedFile> entries_;
  std::span<const std::string_view> script_digests_;
  std::unordered_map<std::string_view, const EmbeddedFile*> by_key_;
};

}  // namespace core
