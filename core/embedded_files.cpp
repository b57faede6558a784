/*
 * Decompresses Brotli-compressed files held in static tables and finds them by key. The
 * constructor indexes the entries once into a map from key to entry pointer. get looks a key up
 * there and runs brotli_decompress on that entry's bytes, returning a fresh string on each call.
 * brotli_decompress feeds the decoder input in blocks of kInputBlock bytes and drains output
 * through a 16384-byte stack buffer. It fails on a decoder error, on input that runs out before
 * the stream ends, or on bytes left over after the stream ends.
 */
#include "core/embedded_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace core {

namespace {

struct DecoderFree {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

constexpr std::size_t kInputBlock = 4096;

}  // namespace

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
  // DecoderFree destroys the decoder state on every return path, including the early failures
  // below.
  std::unique_ptr<BrotliDecoderState, DecoderFree> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::string out;
  out.reserve(compressed.size());
  std::uint8_t chunk[16384];
  std::size_t offset = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (result != BROTLI_DECODER_RESULT_SUCCESS) {
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    // The input is used up but the decoder still wants more, so the stream is truncated. An empty
    // span fails here on the first pass.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && offset >= compressed.size()) return std::nullopt;
    const std::size_t block = result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT
                                  ? std::min(kInputBlock, compressed.size() - offset)
                                  : 0;
    std::size_t available_in = block;
    const std::uint8_t* next_in = compressed.data() + offset;
    // Drain every byte this block yields before feeding the next one.
    do {
      std::size_t available_out = sizeof chunk;
      std::uint8_t* next_out = chunk;
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                             &next_out, nullptr);
      out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    // Advances by the bytes the decoder consumed. At a successful end with trailing bytes,
    // available_in stays above zero, so offset stops short of the span's size and the check below
    // fails.
    offset += block - available_in;
  }
  // Bytes after the end of the stream mean the entry is not what was stored.
  if (offset != compressed.size()) return std::nullopt;
  return out;
}

EmbeddedFiles::EmbeddedFiles(std::span<const EmbeddedFile> entries,
                             std::span<const std::string_view> script_digests)
    : entries_(entries), script_digests_(script_digests) {
  // try_emplace leaves an existing key untouched, so a repeated key keeps its first entry. The map
  // holds pointers into entries_, which is why the tables must outlive the object.
  for (const EmbeddedFile& entry : entries_) by_key_.try_emplace(entry.key, &entry);
}

std::optional<std::string> EmbeddedFiles::get(std::string_view key) const {
  auto found = by_key_.find(key);
  if (found == by_key_.end()) return std::nullopt;
  return brotli_decompress({found->second->data, found->second->size});
}

}  // namespace core
