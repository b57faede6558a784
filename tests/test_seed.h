// The seed of a randomised test: TAMAREL_TEST_SEED when it is set, so that a
// failure can be run again exactly, else a fresh one. Every randomised test
// prints the seed it used beside its failures:
//   TAMAREL_TEST_SEED=1234567 ctest --test-dir build -R <test>
#pragma once

#include <cstdlib>
#include <random>
#include <string>

namespace test_support {

inline unsigned test_seed() {
  if (const char* given = std::getenv("TAMAREL_TEST_SEED"); given != nullptr && *given != '\0') {
    return static_cast<unsigned>(std::stoul(given));
  }
  return std::random_device{}();
}

}  // namespace test_support
