// The core's general-purpose generator of listener ids.
//
// Listener ids only need to differ in practice, not to be secret, so a fast
// generator seeded once from the operating system's random source does.
// Any thread may draw from it.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>

#include "bridge/random_source.h"
#include "core/result.h"

namespace bridge {

class IdGenerator {
 public:
  // Seeds a generator from `fill`. Fails with "failed to seed the listener id
  // generator" when the random source fails.
  static Result<IdGenerator> create(const RandomFill& fill = system_random);

  IdGenerator(IdGenerator&& other) noexcept : engine_(other.engine_) {}

  // The next unsigned 32-bit id. Not tested for collisions.
  std::uint32_t next();

 private:
  explicit IdGenerator(std::seed_seq& seed) : engine_(seed) {}

  std::mutex mutex_;
  std::mt19937 engine_;
};

}  // namespace bridge
