/*
 * Reports, for each journal and year, the validated voucher numbers missing below the counter and
 * those sitting above it. numbering_gaps fills one map keyed by journal and year from two reads:
 * the counters of numerotation, then the numbers of validated vouchers parsed back from their
 * text. A key seen only among the vouchers keeps dernier 0, so each of its numbers counts as
 * en_trop. Each entry is then walked by gap_of, and only entries with something listed are
 * returned, in the map's journal-then-year order.
 */
#include "ledger/numbering_check.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "store/query.h"

namespace ledger {

namespace {

using Key = std::pair<std::string, std::int64_t>;  // journal, year

// given is a std::set, so a number held twice counts once and iteration is ascending, which gap_of
// needs to advance its expected number.
struct Numbers {
  std::int64_t dernier = 0;
  std::set<std::int64_t> given;
};

std::string number_text(const Key& key, std::int64_t n) {
  char digits[24];
  // Pads to four digits: journal VT, year 2024, n 7 gives "VT-2024-0007"; a number above 9999
  // prints in full.
  std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(n));
  return key.first + "-" + std::to_string(key.second) + "-" + digits;
}

// "<JOURNAL>-<YEAR>-<N>" split, or nothing for a text of another shape
// (which the chain's check reports on its own).
std::optional<std::pair<Key, std::int64_t>> parse_number(std::string_view numero) {
  // The journal is the text before the first dash, the year lies between the first and last, and
  // the number comes after the last: "VT-2024-0007" gives (VT, 2024) and 7. A text with a single
  // dash has last == first and is refused.
  const auto first = numero.find('-');
  const auto last = numero.rfind('-');
  if (first == std::string_view::npos || last <= first) return std::nullopt;
  std::int64_t year = 0, n = 0;
  const std::string_view y = numero.substr(first + 1, last - first - 1), d = numero.substr(last + 1);
  // The whole slice must parse, so an empty slice or trailing text such as "0007a" refuses the
  // number.
  const auto whole = [](std::string_view text, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
  };
  if (!whole(y, year) || !whole(d, n)) return std::nullopt;
  return std::make_pair(Key{std::string(numero.substr(0, first)), year}, n);
}

Result<void> read_counters(store::Session& db, std::map<Key, Numbers>& numbers) {
  return store::for_each_row(db, "SELECT journal, annee, dernier FROM numerotation", {},
                             [&](store::Query& row) -> Result<void> {
                               // operator[] creates the entry, so each counter row gives a key
                               // even with no validated voucher; all of 1..dernier then shows as
                               // missing.
                               numbers[{row.text(0), row.integer(1)}].dernier = row.integer(2);
                               return {};
                             });
}

Result<void> read_numbers(store::Session& db, std::map<Key, Numbers>& numbers) {
  return store::for_each_row(db, "SELECT numero FROM pieces WHERE etat = 'validee' AND numero IS NOT NULL", {},
                             [&](store::Query& row) -> Result<void> {
                               // A number that does not parse is skipped here and counted nowhere.
                               if (auto parsed = parse_number(row.text_view(0))) {
                                 numbers[parsed->first].given.insert(parsed->second);
                               }
                               return {};
                             });
}

// The gap of one journal and year, walking the numbers given rather than
// 1..dernier, so a counter set absurdly high costs no more than the list.
NumberingGap gap_of(const Key& key, const Numbers& numbers) {
  NumberingGap gap{key.first, key.second, numbers.dernier, {}, {}};
  std::int64_t expected = 1;
  for (const std::int64_t n : numbers.given) {
    // Because given is ascending, once one number is above dernier every later one is too;
    // continue leaves expected where it is for the tail loop.
    if (n > numbers.dernier) {
      if (gap.en_trop.size() < kListedNumbers) gap.en_trop.push_back(number_text(key, n));
      continue;
    }
    // Trace: dernier 5, given {1, 2, 4, 7}. 1 and 2 move expected to 3. 4 lists 3 and sets
    // expected to 5. 7 goes to en_trop. The tail loop then lists 5, giving manquants [-0003,
    // -0005] and en_trop [-0007].
    for (; expected < n && gap.manquants.size() < kListedNumbers; ++expected) {
      gap.manquants.push_back(number_text(key, expected));
    }
    expected = n + 1;
  }
  for (; expected <= numbers.dernier && gap.manquants.size() < kListedNumbers; ++expected) {
    gap.manquants.push_back(number_text(key, expected));
  }
  return gap;
}

}  // namespace

Result<std::vector<NumberingGap>> numbering_gaps(store::Session& db) {
  std::map<Key, Numbers> numbers;
  // A read failure returns the engine's failure at once, and no partial list is returned.
  if (auto counters = read_counters(db, numbers); !counters) return counters.failure();
  if (auto given = read_numbers(db, numbers); !given) return given.failure();
  std::vector<NumberingGap> gaps;
  for (const auto& [key, journal_year] : numbers) {
    NumberingGap gap = gap_of(key, journal_year);
    // A key whose numbers run exactly 1..dernier lists nothing and is left out.
    if (!gap.manquants.empty() || !gap.en_trop.empty()) gaps.push_back(std::move(gap));
  }
  return gaps;
}

}  // namespace ledger
