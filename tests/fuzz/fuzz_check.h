// What every fuzz target uses to state what must always hold.
//
// A broken invariant prints its description and aborts, which libFuzzer
// reports as a crash (saving the input) and the corpus replay as a failure.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/result.h"

namespace fuzz {

// Aborts with `what` when `condition` is false.
inline void check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

// A Result holds a value, or an error with a non-empty text: never an empty
// error, which the page would show as a blank failure.
template <class T>
void check_outcome(const Result<T>& outcome, const char* what) {
  if (!outcome) check(!outcome.error().empty(), std::string(what) + " failed with an empty error text");
}

}  // namespace fuzz
