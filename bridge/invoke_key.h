// The invoke key: a per-process secret that every bridge message must carry.
//
// Only the page script injected into our own top frame holds it, so a message
// from a frame or page we did not set up is recognised and dropped. The key
// lives in memory only: it is never written to a file or to a log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bridge/random_source.h"
#include "core/result.h"

namespace bridge {

// Z85 (ZeroMQ RFC 32) encoding of `bytes`, whose size must be a multiple of
// four; 4 bytes become 5 characters. Returns "" for any other size.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// 16 bytes from `fill`, Z85-encoded into 20 characters. Fails with
// "failed to generate invoke key" when the random source fails.
Result<std::string> generate_invoke_key(const RandomFill& fill = system_random);

// Compares a received key with the expected one in time that does not depend
// on where they first differ, so the comparison leaks nothing about the key.
bool invoke_key_matches(std::string_view received, std::string_view expected);

}  // namespace bridge
