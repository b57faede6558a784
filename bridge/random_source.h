// The operating system's random source, behind a small function type so the
// code that draws keys and names can be shown failing in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace bridge {

// Fills `out` completely with random bytes; false when the source fails.
using RandomFill = std::function<bool(std::span<std::uint8_t> out)>;

// Fills `out` from getrandom(2), retrying on interruption and partial reads.
// Returns false when the kernel reports any other failure.
bool system_random(std::span<std::uint8_t> out);

}  // namespace bridge
