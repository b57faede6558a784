#include "store/record_commands.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "core/calendar.h"
#include "store/decimal_text.h"
#include "store/postgres/error_sentence.h"
#include "store/query.h"
#include "store/record_amounts.h"
#include "store/record_cells.h"
#include "store/record_fields.h"
#include "store/record_messages.h"
#include "store/record_sql.h"

namespace store {

namespace {

bool on_server(const Session& session) { return session.engine() == "postgres"; }

// --- reading rows ----------------------------------------------------------

template <class Cells>
Result<void> read_cell(const CellAt& at, std::string& out) {
  auto text = Cells::text(at);
  if (!text) return text.failure();
  out.assign(*text);
  return {};
}
template <class Cells>
Result<void> read_cell(const CellAt& at, std::int32_t& out) {
  auto value = Cells::int32(at);
  if (!value) return value.failure();
  out = *value;
  return {};
}
template <class Cells>
Result<void> read_cell(const CellAt& at, std::optional<std::int32_t>& out) {
  auto value = Cells::optional_int32(at);
  if (!value) return value.failure();
  out = *value;
  return {};
}
template <class Cells>
Result<void> read_cell(const CellAt& at, double& out) {
  auto value = Cells::real(at);
  if (!value) return value.failure();
  out = *value;
  return {};
}

// The current row (the `row`th, from 1) as a Record, column by column in
// field order.
template <class Record, class Cells>
Result<Record> read_row(const Rows& rows, int row) {
  Record record{};
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    auto read = read_cell<Cells>(CellAt{rows, static_cast<int>(position), field.name, row}, record.*field.member);
    if (!read) outcome = read.failure();
    return read.ok();
  });
  if (!outcome) return outcome.failure();
  return record;
}

// Calls each(rows, rank) for every row of the record's list in its order;
// the first error (the engine's, or each's) stops the walk and is answered.
template <class Record, class Each>
Result<void> for_each_record_row(Session& session, Each each) {
  int rank = 0;
  return for_each_row(session, record_statements<Record>(session).select, {},
                      [&](Query& query) { return each(query.rows(), ++rank); });
}

template <class Record, class Cells>
Result<std::vector<Record>> list_records(Session& session) {
  std::vector<Record> records;
  auto walked = for_each_record_row<Record>(session, [&](const Rows& rows, int rank) -> Result<void> {
    auto record = read_row<Record, Cells>(rows, rank);
    if (!record) return record.failure();
    records.push_back(std::move(record).value());
    return {};
  });
  if (!walked) return walked.failure();
  return records;
}

template <class Record>
Result<std::vector<Record>> list_records(Session& session) {
  if (on_server(session)) return list_records<Record, ServerCells>(session);
  return list_records<Record, SqliteCells>(session);
}

// --- writing rows as JSON text ---------------------------------------------

// What comes before each field's value in a row's object: `{"id":` for the
// first, `,"code":` and so on for the others; written once per record kind.
template <class Record>
const std::array<std::string, kFieldCount<Record>>& key_prefixes() {
  static const auto prefixes = [] {
    std::array<std::string, kFieldCount<Record>> texts;
    for_each_field<Record>([&](const auto& field, std::size_t position) {
      std::string& text = texts[position];
      text = position == 0 ? "{" : ",";
      core::append_json_string(text, field.name);
      text += ':';
      return true;
    });
    return texts;
  }();
  return prefixes;
}

void append_integer(std::string& out, std::int64_t value) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// One stored value appended as its field's JSON value, after the same
// checks as reading it into the record.
template <class Cells>
Result<void> write_cell(const CellAt& at, std::string& out, std::type_identity<std::string>) {
  auto text = Cells::text(at);
  if (!text) return text.failure();
  core::append_json_string(out, *text);
  return {};
}
template <class Cells>
Result<void> write_cell(const CellAt& at, std::string& out, std::type_identity<std::int32_t>) {
  auto value = Cells::int32(at);
  if (!value) return value.failure();
  append_integer(out, *value);
  return {};
}
template <class Cells>
Result<void> write_cell(const CellAt& at, std::string& out, std::type_identity<std::optional<std::int32_t>>) {
  auto value = Cells::optional_int32(at);
  if (!value) return value.failure();
  if (*value) append_integer(out, **value);
  else out += "null";
  return {};
}
template <class Cells>
Result<void> write_cell(const CellAt& at, std::string& out, std::type_identity<double>) {
  auto value = Cells::real(at);
  if (!value) return value.failure();
  core::append_json_double(out, *value);
  return {};
}

template <class Record, class Cells>
Result<core::WrittenJson> list_records_json(Session& session) {
  const auto& prefixes = key_prefixes<Record>();
  // The text is reserved at the length of the previous list of the same
  // kind, with room to grow: a list of thousands of rows is then written
  // into one allocation instead of a dozen copies and fresh pages (most of
  // the time of a long list). A capacity hint only: the text is the same
  // whatever it holds, and any thread may update it. Capped, so that one
  // huge list does not make every later list of its kind hold as much.
  static std::atomic<std::size_t> last_length{0};
  constexpr std::size_t kLargestHint = std::size_t{16} << 20;
  std::string out;
  out.reserve(std::min(last_length.load(std::memory_order_relaxed), kLargestHint));
  out += '[';
  auto walked = for_each_record_row<Record>(session, [&](const Rows& rows, int rank) -> Result<void> {
    if (rank > 1) out += ',';
    Result<void> outcome;
    for_each_field<Record>([&](const auto& field, std::size_t position) {
      using Type = typename std::decay_t<decltype(field)>::Type;
      out += prefixes[position];
      auto written = write_cell<Cells>(CellAt{rows, static_cast<int>(position), field.name, rank}, out,
                                       std::type_identity<Type>{});
      if (!written) outcome = written.failure();
      return written.ok();
    });
    if (!outcome) return outcome;
    out += '}';
    return {};
  });
  if (!walked) return walked.failure();
  out += ']';
  last_length.store(out.size() + out.size() / 8, std::memory_order_relaxed);
  return core::WrittenJson{std::move(out)};
}

template <class Record>
Result<core::WrittenJson> list_records_json(Session& session) {
  if (on_server(session)) return list_records_json<Record, ServerCells>(session);
  return list_records_json<Record, SqliteCells>(session);
}

// --- adding a row ----------------------------------------------------------

// The text bound for one field, on both engines: numbers as decimal text,
// which SQLite's column affinity stores as a number again and PostgreSQL's
// statement casts to the column's type.
Result<std::string> parameter_text(bool, const char*, const std::string& value) { return value; }
Result<std::string> parameter_text(bool, const char*, std::int32_t value) { return decimal_text(value); }
Result<std::string> parameter_text(bool server, const char* name, double value) {
  // "inf" or "nan" would be stored as TEXT in a REAL column and make every
  // later list of the table fail, so such a value is refused instead.
  if (std::isfinite(value)) return decimal_text(value);
  if (server) return make_error(std::string("La valeur de « ") + name + " » n'est pas un nombre fini.");
  return make_error(std::string("`") + name + "` is not a finite number");
}
Result<std::string> parameter_text(bool, const char*, const std::optional<std::int32_t>&) {
  return make_error("the id is given by the table");  // never bound; here for the walk over every field
}

// The texts for ?1, ?2, ...: every field but the id, in declaration order.
template <class Record>
Result<std::array<std::string, kFieldCount<Record> - 1>> parameter_texts(bool server, const Record& record) {
  std::array<std::string, kFieldCount<Record> - 1> texts;
  Result<void> outcome;
  for_each_field<Record>([&](const auto& field, std::size_t position) {
    if (position == 0) return true;  // the table gives the id
    auto text = parameter_text(server, field.name, record.*field.member);
    if (!text) outcome = text.failure();
    else texts[position - 1] = std::move(text).value();
    return outcome.ok();
  });
  if (!outcome) return outcome.failure();
  return texts;
}

template <class Record>
Result<std::string> add_record(Session& session, const Record& record) {
  const RecordStatements sql = record_statements<Record>(session);
  auto texts = parameter_texts(on_server(session), record);
  if (!texts) return texts.failure();
  if (auto amounts = check_amounts(record); !amounts) return amounts.failure();

  Query insert(session, sql.insert);
  for (const std::string& text : *texts) insert.bind(text);
  auto row = insert.next();
  if (!row) return row.failure();
  if (*row != sql.answers_id) {
    // The server's INSERT inserted nothing: the key was taken, as a
    // concurrent insert of the same key is refused by the constraint itself.
    if (sql.answers_id) return postgres::refusal_of({"23505", std::string(sql.unique_key), "key taken"});
    return make_error("the INSERT produced rows");  // cannot happen; never report it as success
  }
  return std::string(kAddedText<Record>);
}

// "AAAA-MM-JJ" as the user reads it, "JJ/MM/AAAA"; any other text as it is.
// Every line of a voucher bears its date: a line that joins the draft of an
// existing piece text must carry the date that draft has (its first line's),
// since the voucher could otherwise never be validated. Refuses with a
// French sentence naming both dates.
Result<void> check_voucher_date(Session& session, const Ecriture& ecriture) {
  auto date = query_one<std::string>(session, "SELECT date FROM pieces WHERE cle = ?1", {ecriture.piece},
                                     [](Query& row) { return row.text(0); });
  if (!date) return date.failure();
  if (!*date || **date == ecriture.date) return {};
  return make_error("La pièce « " + ecriture.piece + " » est datée du " + core::french_date(**date) +
                    " : toutes ses lignes portent cette date (ligne du " + core::french_date(ecriture.date) + " refusée).");
}

}  // namespace

Result<std::vector<Article>> get_articles(Session& session) { return list_records<Article>(session); }
Result<std::vector<Achat>> get_achats(Session& session) { return list_records<Achat>(session); }
Result<std::vector<Ecriture>> get_ecritures(Session& session) { return list_records<Ecriture>(session); }

Result<core::WrittenJson> get_articles_json(Session& session) { return list_records_json<Article>(session); }
Result<core::WrittenJson> get_achats_json(Session& session) { return list_records_json<Achat>(session); }
Result<core::WrittenJson> get_ecritures_json(Session& session) { return list_records_json<Ecriture>(session); }

Result<std::string> add_article(Session& session, const Article& article) { return add_record(session, article); }
Result<std::string> add_achat(Session& session, const Achat& achat) { return add_record(session, achat); }
Result<std::string> add_ecriture(Session& session, const Ecriture& ecriture) {
  // The check and the insert in one transaction: no line of another date
  // can slip in between.
  auto transaction = Transaction::begin(session);
  if (!transaction) return transaction.failure();
  if (auto same = check_voucher_date(session, ecriture); !same) return same.failure();
  auto added = add_record(session, ecriture);
  if (!added) return added;
  if (auto done = transaction->commit(); !done) return done.failure();
  return added;
}

}  // namespace store
