#include "store/record_commands.h"

#include <cmath>
#include <string_view>
#include <type_traits>

#include "store/decimal_text.h"
#include "store/record_amounts.h"
#include "store/record_fields.h"
#include "store/record_messages.h"
#include "store/row_reader.h"
#include "store/sqlite/dialect.h"
#include "store/statement.h"

namespace store {

namespace {

// The SQL of each record's two commands.
template <class Record>
using RecordCommands = sqlite::RecordSql<Record>;

// The text bound for one field. Numbers become decimal text, which the
// column's affinity stores as a number again.
Result<std::string> parameter_text(const char*, const std::string& value) { return value; }
Result<std::string> parameter_text(const char*, std::int32_t value) { return decimal_text(value); }
Result<std::string> parameter_text(const char* name, double value) {
  // "inf" or "nan" would be stored as TEXT in a REAL column and make every
  // later list of the table fail, so such a value is refused instead.
  if (!std::isfinite(value)) return make_error(std::string("`") + name + "` is not a finite number");
  return decimal_text(value);
}
Result<std::string> parameter_text(const char*, const std::optional<std::int32_t>&) {
  return make_error("the id is assigned by the table");  // never bound; here for completeness
}

// Converts the current row into a Record, column by column in field order.
template <class Record>
Result<Record> read_row(sqlite3_stmt* stmt) {
  Record record{};
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    outcome = read_column(stmt, static_cast<int>(position), record.*field.member);
    return outcome.ok();
  });
  if (!outcome) return make_error(outcome.error());
  return record;
}

// Every record in storage order, or the first error met (then no rows).
template <class Record>
Result<std::vector<Record>> list_records(DbConnection& db) {
  std::vector<Record> records;
  auto lock = db.lock();  // declared before the statement, so released after it is finalised
  auto statement = Statement::prepare(lock.get(), RecordCommands<Record>::kSelect);
  if (!statement) return make_error(statement.error());
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(row.error());
    if (!*row) return records;
    auto record = read_row<Record>(statement->get());
    if (!record) return make_error(record.error());
    records.push_back(std::move(record).value());
  }
}

// Writing one stored value as its field's JSON value, with the same checks
// as reading it into the record.
Result<void> write_column(core::JsonWriter& out, sqlite3_stmt* stmt, int index, std::type_identity<std::string>) {
  auto text = read_text_view(stmt, index);
  if (!text) return make_error(text.error());
  out.string(*text);
  return {};
}
template <class T>
Result<void> write_column(core::JsonWriter& out, sqlite3_stmt* stmt, int index, std::type_identity<T>) {
  T value{};
  auto read = read_column(stmt, index, value);
  if (!read) return read;
  if constexpr (std::is_same_v<T, double>) {
    out.number(value);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    out.integer(value);
  } else if (value) {
    out.integer(*value);
  } else {
    out.null();
  }
  return {};
}

// Every record in storage order as one JSON array, or the first error met.
template <class Record>
Result<core::WrittenJson> list_records_json(DbConnection& db) {
  core::JsonWriter out;
  out.begin_array();
  auto lock = db.lock();  // declared before the statement, so released after it is finalised
  auto statement = Statement::prepare(lock.get(), RecordCommands<Record>::kSelect);
  if (!statement) return make_error(statement.error());
  while (true) {
    auto row = statement->step();
    if (!row) return make_error(row.error());
    if (!*row) break;
    out.begin_object();
    Result<void> outcome;
    for_each_field<Record>([&](const auto& field, std::size_t position) {
      out.key(field.name);
      using Type = typename std::decay_t<decltype(field)>::Type;
      outcome = write_column(out, statement->get(), static_cast<int>(position), std::type_identity<Type>{});
      return outcome.ok();
    });
    if (!outcome) return make_error(outcome.error());
    out.end_object();
  }
  out.end_array();
  return core::WrittenJson{out.take()};
}

// The texts for ?1, ?2, ...: every field but the id, in declaration order.
template <class Record>
Result<std::vector<std::string>> parameter_texts(const Record& record) {
  std::vector<std::string> texts;
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    if (position == 0) return true;  // the table assigns the id
    auto text = parameter_text(field.name, record.*field.member);
    if (!text) outcome = make_error(text.error());
    else texts.push_back(std::move(text).value());
    return outcome.ok();
  });
  if (!outcome) return make_error(outcome.error());
  return texts;
}

// Inserts one record as a new row (autocommit). Fails with SQLite's message;
// a failed add stores nothing.
template <class Record>
Result<std::string> add_record(DbConnection& db, const Record& record) {
  auto texts = parameter_texts(record);
  if (!texts) return make_error(texts.error());
  if (auto amounts = check_amounts(record); !amounts) return make_error(amounts.error());

  auto lock = db.lock();  // declared before the statement, so released after it is finalised
  auto statement = Statement::prepare(lock.get(), RecordCommands<Record>::kInsert);
  if (!statement) return make_error(statement.error());
  for (std::size_t i = 0; i < texts->size(); ++i) {
    auto bound = statement->bind_text(static_cast<int>(i + 1), (*texts)[i]);
    if (!bound) return make_error(bound.error());
  }
  auto row = statement->step();
  if (!row) return make_error(row.error());
  if (*row) return make_error("the INSERT produced rows");  // cannot happen; never report it as success
  return std::string(kAddedText<Record>);
}

}  // namespace

Result<std::vector<Article>> get_articles(DbConnection& db) { return list_records<Article>(db); }
Result<std::string> add_article(DbConnection& db, const Article& article) { return add_record(db, article); }

Result<core::WrittenJson> get_articles_json(DbConnection& db) { return list_records_json<Article>(db); }
Result<core::WrittenJson> get_achats_json(DbConnection& db) { return list_records_json<Achat>(db); }
Result<core::WrittenJson> get_ecritures_json(DbConnection& db) { return list_records_json<Ecriture>(db); }

Result<std::vector<Achat>> get_achats(DbConnection& db) { return list_records<Achat>(db); }
Result<std::string> add_achat(DbConnection& db, const Achat& achat) { return add_record(db, achat); }

Result<std::vector<Ecriture>> get_ecritures(DbConnection& db) { return list_records<Ecriture>(db); }
Result<std::string> add_ecriture(DbConnection& db, const Ecriture& ecriture) { return add_record(db, ecriture); }

}  // namespace store
