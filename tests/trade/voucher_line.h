// One stored voucher line, as the tests compare it with the worked example.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace trade_test {

struct Line {
  std::string compte;
  std::int64_t debit;
  std::int64_t credit;
  bool operator==(const Line&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << line.compte << " D " << line.debit << " C " << line.credit;
}

}  // namespace trade_test
