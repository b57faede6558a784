#include "core/money_text.h"

#include "core/money.h"

namespace core {

std::string group_thousands(std::int64_t amount, std::string_view separator) {
  // Through the unsigned magnitude, which the most negative amount also has.
  const std::uint64_t magnitude = amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  const std::string digits = std::to_string(magnitude);
  std::string out = amount < 0 ? "-" : "";
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string limit_text() { return group_thousands(Fcfa::kMax, " ") + " FCFA"; }

}  // namespace core
