// Random version-4 UUIDs, used as per-process property names on the page.
#pragma once

#include <string>

#include "bridge/random_source.h"
#include "core/result.h"

namespace bridge {

// A version-4 UUID in lower-case hexadecimal with hyphens (36 characters),
// drawn from `fill`. Fails with "failed to draw a random name" when the
// random source fails.
Result<std::string> random_uuid_v4(const RandomFill& fill = system_random);

}  // namespace bridge
