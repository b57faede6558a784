#include "store/postgres/record_store.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include "store/decimal_text.h"
#include "store/postgres/connection.h"
#include "store/postgres/dialect.h"
#include "store/postgres/error_sentence.h"
#include "store/postgres/migration.h"
#include "store/record_amounts.h"
#include "store/record_fields.h"
#include "store/record_messages.h"

namespace store::postgres {

namespace {

// Reading one value of a result row into its field. The columns are typed,
// so only a table altered by another tool (a NOT NULL dropped, a type
// changed) can give what does not fit.
struct Cell {
  const QueryResult& result;
  int row;
  int column;

  Error unreadable(std::string_view what) const {
    return make_error("La base de données contient une valeur " + std::string(what) + " dans la colonne « " +
                      std::string(result.column_name(column)) + " » (ligne " + std::to_string(row + 1) + ").");
  }
};

Result<void> read_cell(const Cell& cell, std::string& out) {
  if (cell.result.is_null(cell.row, cell.column)) return cell.unreadable("vide");
  out.assign(cell.result.text(cell.row, cell.column));
  return {};
}

Result<void> read_cell(const Cell& cell, std::int32_t& out) {
  if (cell.result.is_null(cell.row, cell.column)) return cell.unreadable("vide");
  const std::string_view text = cell.result.text(cell.row, cell.column);
  std::int64_t value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end != text.data() + text.size() ||
      value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return cell.unreadable("qui n'est pas un entier sur 32 bits");
  }
  out = static_cast<std::int32_t>(value);
  return {};
}

Result<void> read_cell(const Cell& cell, std::optional<std::int32_t>& out) {
  if (cell.result.is_null(cell.row, cell.column)) {
    out.reset();
    return {};
  }
  std::int32_t value = 0;
  if (auto read = read_cell(cell, value); !read) return read;
  out = value;
  return {};
}

Result<void> read_cell(const Cell& cell, double& out) {
  if (cell.result.is_null(cell.row, cell.column)) return cell.unreadable("vide");
  const std::string_view text = cell.result.text(cell.row, cell.column);
  // PostgreSQL writes the shortest text that reads back exactly (extra_float_digits = 1).
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (problem != std::errc() || end != text.data() + text.size()) return cell.unreadable("qui n'est pas un nombre");
  return {};
}

template <class Record>
Result<Record> read_row(const QueryResult& result, int row) {
  Record record{};
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    outcome = read_cell(Cell{result, row, static_cast<int>(position)}, record.*field.member);
    return outcome.ok();
  });
  if (!outcome) return make_error(outcome.error());
  return record;
}

// The parameter bound for one field: numbers as decimal text, which the
// statement casts to the column's type.
Result<Parameter> parameter(const char*, const std::string& value) { return Parameter{value}; }
Result<Parameter> parameter(const char*, std::int32_t value) { return Parameter{decimal_text(value)}; }
Result<Parameter> parameter(const char* name, double value) {
  if (!std::isfinite(value)) return make_error(std::string("La valeur de « ") + name + " » n'est pas un nombre fini.");
  return Parameter{decimal_text(value)};
}
Result<Parameter> parameter(const char*, const std::optional<std::int32_t>&) { return Parameter{}; }

// $1, $2, ...: every field but the id, in declaration order.
template <class Record>
Result<std::vector<Parameter>> parameters_of(const Record& record) {
  std::vector<Parameter> parameters;
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    if (position == 0) return true;  // the table gives the id
    auto bound = parameter(field.name, record.*field.member);
    if (!bound) outcome = make_error(bound.error());
    else parameters.push_back(std::move(bound).value());
    return outcome.ok();
  });
  if (!outcome) return make_error(outcome.error());
  return parameters;
}

class PostgresRecordStore final : public RecordStore {
 public:
  explicit PostgresRecordStore(Connection connection) : connection_(std::move(connection)) {}

  Result<std::vector<Article>> get_articles() override { return list<Article>(); }
  Result<std::vector<Achat>> get_achats() override { return list<Achat>(); }
  Result<std::vector<Ecriture>> get_ecritures() override { return list<Ecriture>(); }
  Result<core::WrittenJson> get_articles_json() override { return list_json<Article>(); }
  Result<core::WrittenJson> get_achats_json() override { return list_json<Achat>(); }
  Result<core::WrittenJson> get_ecritures_json() override { return list_json<Ecriture>(); }
  Result<std::string> add_article(const Article& article) override { return add(article); }
  Result<std::string> add_achat(const Achat& achat) override { return add(achat); }
  Result<std::string> add_ecriture(const Ecriture& ecriture) override { return add(ecriture); }

 private:
  // Every record in id order, or the first error met (then no rows).
  // A connection lost since the last command (server restarted, network
  // cut) is opened again before the next one; the command that met the
  // loss has already failed with its sentence, and nothing is retried.
  Result<void> reconnect_if_lost() {
    if (connection_.alive()) return {};
    auto reopened = connection_.reopen();
    if (!reopened) return make_error(french_sentence(reopened.error()));
    return {};
  }

  template <class Record>
  Result<std::vector<Record>> list() {
    std::lock_guard lock(mutex_);
    if (auto connected = reconnect_if_lost(); !connected) return make_error(connected.error());
    auto result = connection_.query(RecordSql<Record>::kSelect);
    if (!result) return make_error(french_sentence(result.error()));
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(result->rows()));
    for (int row = 0; row < result->rows(); ++row) {
      auto record = read_row<Record>(*result, row);
      if (!record) return make_error(record.error());
      records.push_back(std::move(record).value());
    }
    return records;
  }

  template <class Record>
  Result<core::WrittenJson> list_json() {
    auto records = list<Record>();
    if (!records) return make_error(records.error());
    Json array = Json::array();
    for (const Record& record : *records) array.push_back(to_json(record));
    return core::WrittenJson{array.dump()};
  }

  // One row in its own statement (autocommit). A taken unique key inserts
  // nothing and is refused with the key's sentence, as a concurrent insert
  // of the same key is by the constraint itself.
  template <class Record>
  Result<std::string> add(const Record& record) {
    auto parameters = parameters_of(record);
    if (!parameters) return make_error(parameters.error());
    if (auto amounts = check_amounts(record); !amounts) return make_error(amounts.error());
    std::lock_guard lock(mutex_);
    if (auto connected = reconnect_if_lost(); !connected) return make_error(connected.error());
    auto inserted = connection_.query(RecordSql<Record>::kInsert, *parameters);
    if (!inserted) return make_error(french_sentence(inserted.error()));
    if (inserted->affected_rows() != 1) {
      return make_error(french_sentence({"23505", std::string(RecordSql<Record>::kUniqueKey), "key taken"}));
    }
    return std::string(kAddedText<Record>);
  }

  std::mutex mutex_;  // one command at a time on the connection
  Connection connection_;
};

}  // namespace

Result<std::unique_ptr<RecordStore>> open_record_store(const std::string& conninfo) {
  auto connection = Connection::open(conninfo);
  if (!connection) return make_error(french_sentence(connection.error()));
  if (auto migrated = migrate(*connection); !migrated) return make_error(migrated.error());
  return std::unique_ptr<RecordStore>(std::make_unique<PostgresRecordStore>(std::move(connection).value()));
}

}  // namespace store::postgres
