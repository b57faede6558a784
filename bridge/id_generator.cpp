/*
 * Seeds the generator from 32 random bytes and draws ids under its lock.
 */
#include "bridge/id_generator.h"

#include <array>

namespace bridge {

Result<IdGenerator> IdGenerator::create(const RandomFill& fill) {
  std::array<std::uint8_t, 32> bytes{};
  if (!fill(bytes)) return make_error("failed to seed the listener id generator");
  std::array<std::uint32_t, 8> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Big-endian, four bytes per word, so 32 bytes give the eight seed words.
    words[i] = (std::uint32_t{bytes[4 * i]} << 24) | (std::uint32_t{bytes[4 * i + 1]} << 16) |
               (std::uint32_t{bytes[4 * i + 2]} << 8) | std::uint32_t{bytes[4 * i + 3]};
  }
  std::seed_seq seed(words.begin(), words.end());
  return IdGenerator(seed);
}

std::uint32_t IdGenerator::next() {
  std::lock_guard lock(mutex_);
  // mt19937 yields 32-bit values, so the cast loses nothing; the lock serialises callers on the
  // shared engine.
  return static_cast<std::uint32_t>(engine_());
}

}  // namespace bridge
