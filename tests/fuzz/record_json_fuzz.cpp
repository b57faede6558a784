// The record JSON reader: any text the page can send as a record.
//
// Must hold: each of the three readers answers with a record or a non-empty
// error text; a record read once is written and read back to the same JSON,
// both as a value and through its text, so what is stored is what the page
// will be shown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json.h"
#include "store/records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

template <class Record>
void check_reader(const Json& input, Result<Record> (*read)(const Json&), const char* name) {
  const Result<Record> record = read(input);
  fuzz::check_outcome(record, name);
  if (!record) return;

  const Json written = store::to_json(*record);
  const Result<Record> again = read(written);
  fuzz::check(again.ok(), std::string(name) + " refuses its own output " + written.dump() + ": " +
                              (again ? "" : again.error()));
  fuzz::check(store::to_json(*again) == written, std::string(name) + " changes a record on re-reading");

  const Json reparsed = Json::parse(written.dump());
  const Result<Record> from_text = read(reparsed);
  fuzz::check(from_text.ok() && store::to_json(*from_text) == written,
              std::string(name) + " changes a record through its text " + written.dump());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json input = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (input.is_discarded()) return 0;
  check_reader<store::Article>(input, store::article_from_json, "article_from_json");
  check_reader<store::Achat>(input, store::achat_from_json, "achat_from_json");
  check_reader<store::Ecriture>(input, store::ecriture_from_json, "ecriture_from_json");
  return 0;
}
