// Amounts as people read them: digits grouped by three.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// "1 234 567" with `separator` between the groups of three digits, "-" in
// front of a negative amount.
std::string group_thousands(std::int64_t amount, std::string_view separator);

// "9 007 199 254 740 992 FCFA": the limit of every amount (core::Fcfa::kMax)
// as the refusals name it.
std::string limit_text();

}  // namespace core
