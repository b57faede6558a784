#include "store/records.h"

#include <array>
#include <string>

#include "store/json_field.h"
#include "store/record_fields.h"

namespace store {

namespace {

// Appends the keys straight to the object's storage: the field names are
// distinct, so the key search of operator[] would only cost time on long lists.
template <class Record>
Json record_to_json(const Record& record) {
  Json json = Json::object();
  auto& object = json.get_ref<Json::object_t&>();
  object.reserve(kFieldCount<Record>);
  for_each_field<Record>([&](const auto& field, std::size_t) {
    object.emplace_back(field.name, write_json_field(record.*field.member));
    return true;
  });
  return json;
}

// The object form: keys in any order, unknown keys ignored, every field but
// `id` required. Values are checked in the order the object lists them, then
// the missing fields in declaration order.
template <class Record>
Result<Record> record_from_object(const Json& json) {
  Record record{};
  std::array<bool, kFieldCount<Record>> seen{};
  Result<void> outcome;
  // Named references rather than a structured binding: clang before 16
  // cannot capture a binding in the lambda below (the fuzz build uses clang).
  for (const auto& item : json.items()) {
    const std::string& key = item.key();
    const Json& value = item.value();
    for_each_field<Record>([&](const auto& field, std::size_t position) {
      if (key != field.name) return true;
      seen[position] = true;
      outcome = read_json_field(value, record.*field.member);
      return false;
    });
    if (!outcome) return make_error(outcome.error());
  }
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    if (seen[position] || position == 0) return true;  // position 0 is the optional id
    outcome = make_error(std::string("missing field `") + field.name + "`");
    return false;
  });
  if (!outcome) return make_error(outcome.error());
  return record;
}

// The array form: exactly one element per field, in declaration order.
template <class Record>
Result<Record> record_from_array(const Json& json) {
  constexpr std::size_t count = kFieldCount<Record>;
  if (json.size() != count) {
    return make_error("invalid length " + std::to_string(json.size()) + ", expected struct " +
                      RecordFields<Record>::kName + " with " + std::to_string(count) + " elements");
  }
  Record record{};
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    outcome = read_json_field(json[position], record.*field.member);
    return outcome.ok();
  });
  if (!outcome) return make_error(outcome.error());
  return record;
}

template <class Record>
Result<Record> record_from_json(const Json& json) {
  if (json.is_object()) return record_from_object<Record>(json);
  if (json.is_array()) return record_from_array<Record>(json);
  return invalid_type(json, std::string("struct ") + RecordFields<Record>::kName);
}

}  // namespace

Json to_json(const Article& record) { return record_to_json(record); }
Json to_json(const Achat& record) { return record_to_json(record); }
Json to_json(const Ecriture& record) { return record_to_json(record); }

Result<Article> article_from_json(const Json& json) { return record_from_json<Article>(json); }
Result<Achat> achat_from_json(const Json& json) { return record_from_json<Achat>(json); }
Result<Ecriture> ecriture_from_json(const Json& json) { return record_from_json<Ecriture>(json); }

}  // namespace store
