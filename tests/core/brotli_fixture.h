// Builds small embedded-file tables in tests, compressed as the build does.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/embedded_files.h"

namespace core::testing {

inline std::vector<std::uint8_t> brotli(const std::string& bytes) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 64);
  std::size_t size = out.size();
  BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Owns the keys and compressed bytes its entries point at.
class FileTable {
 public:
  // Adds a file compressed from `bytes`.
  FileTable& add(std::string key, const std::string& bytes) { return add_raw(std::move(key), brotli(bytes)); }

  // Adds an entry whose stored bytes are exactly `stored` (to model corruption).
  FileTable& add_raw(std::string key, std::vector<std::uint8_t> stored) {
    keys_.push_back(std::move(key));
    data_.push_back(std::move(stored));
    return *this;
  }

  EmbeddedFiles files() {
    entries_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i], data_[i].data(), data_[i].size()});
    return EmbeddedFiles(entries_, {});
  }

 private:
  std::deque<std::string> keys_;
  std::deque<std::vector<std::uint8_t>> data_;
  std::vector<EmbeddedFile> entries_;
};

}  // namespace core::testing
