/*
 * Keeps the chain's end (the rank and hash of the last sealed voucher) in a JSON file beside a
 * local SQLite database, and reads it back. stored_chain_end reads the end from the pieces table.
 * anchor_committed_chain rewrites the file only when it differs from that end.
 * anchor_database_file and adopt_copy_anchor anchor a copy or restored books; for a copy with no
 * anchor, they open the copy read-only and take the end it holds. Every write goes through
 * write_anchor: a private temporary file is synced, then renamed over the anchor.
 */
#include "ledger/anchor.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "core/regular_file.h"
#include "ledger/chain.h"
#include "store/database.h"
#include "store/query.h"
#include "store/sqlite/session.h"

namespace ledger {

namespace {

// The file format's version; a file stating any other version is reported as damaged.
constexpr int kVersion = 1;
constexpr std::uint64_t kMaxAnchorSize = 4096;

Error damaged(const std::string& path) {
  return make_error("Le fichier d'ancre du journal « " + path + " » est illisible ou abîmé.");
}

}  // namespace

// replace_extension swaps only the last extension: "a.b.db" gives "a.b.ancre.json", and a name
// without an extension gets ".ancre.json" appended.
std::string anchor_path(const std::string& database_file) {
  std::filesystem::path path(database_file);
  path.replace_extension(".ancre.json");
  return path.string();
}

Result<std::optional<ChainAnchor>> read_anchor(const std::string& path) {
  // A regular file of a few bytes only: a pipe or a device in its place
  // would hold the reader for good.
  core::FileProblem problem = core::FileProblem::none;
  auto text = core::read_regular_file(path, kMaxAnchorSize, problem);
  // A missing file is not an error and gives an empty optional; any other read problem is reported
  // as damage.
  if (problem == core::FileProblem::missing) return std::optional<ChainAnchor>();
  if (!text) return damaged(path);
  // With the third argument false, bad JSON does not throw; it gives a value that fails the
  // is_object test below.
  const Json file = Json::parse(*text, nullptr, false);
  // Checks that a key is present and has the given kind (through a member-function pointer) before
  // any get<>, so get<> never meets a missing key or a wrong type.
  const auto has = [&](const char* key, bool (Json::*kind)() const) {
    return file.contains(key) && (file[key].*kind)();
  };
  if (!file.is_object() || !has("version", &Json::is_number_integer) || file["version"] != kVersion ||
      !has("rang", &Json::is_number_integer) || !has("hash", &Json::is_string)) {
    return damaged(path);
  }
  ChainAnchor anchor{file["rang"].get<std::int64_t>(), file["hash"].get<std::string>()};
  // A negative rank, or a hash that is not exactly 64 characters long, counts as damage.
  if (anchor.rang < 0 || anchor.hash.size() != 64) return damaged(path);
  return std::optional<ChainAnchor>(std::move(anchor));
}

Result<void> write_anchor(const std::string& path, const ChainAnchor& anchor) {
  const std::string text = Json{{"version", kVersion}, {"rang", anchor.rang}, {"hash", anchor.hash}}.dump() + "\n";
  // A name of its own (mkstemp: mode 600 from the start), so two programs
  // on the same books never write into each other's temporary file.
  std::string temporary = path + ".XXXXXX";
  const Error failed = make_error("L'ancre du journal n'a pas pu être enregistrée dans « " + path +
                                  " » : vérifiez la place libre et les droits du dossier.");
  // mkostemp replaces the XXXXXX in place, which is why `temporary` is a mutable string. O_CLOEXEC
  // keeps the descriptor out of child processes.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failed;
  // Evaluation stops at the first failed step. A short write counts as a failure. fsync runs
  // before the rename, so the name never points at contents that are not yet on disk.
  const bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // close runs even when writing failed, so the descriptor is always released.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return failed;
  }
  return {};
}

// Takes the highest-ranked sealed row. With no sealed row the result is {0, kChainStart}, and a
// null hash becomes an empty string.
Result<ChainAnchor> stored_chain_end(store::Session& db) {
  auto end = store::query_one<ChainAnchor>(
      db, "SELECT rang, hash FROM pieces WHERE rang IS NOT NULL ORDER BY rang DESC LIMIT 1", {},
      [](store::Query& row) { return ChainAnchor{row.integer(0), row.is_null(1) ? std::string() : row.text(1)}; });
  if (!end) return end.failure();
  return end->value_or(ChainAnchor{0, kChainStart});
}

std::optional<std::string> local_database_file(store::Session& db) {
  // Only a SQLite session has a file; any other kind of session gives nothing.
  auto* local = dynamic_cast<store::sqlite::Session*>(&db);
  if (local == nullptr) return std::nullopt;
  const char* name = sqlite3_db_filename(local->get(), "main");
  // SQLite reports an empty name for an in-memory or temporary database, so those give nothing
  // too.
  if (name == nullptr || *name == '\0') return std::nullopt;
  return std::string(name);
}

void anchor_committed_chain(store::Session& db) {
  auto* local = dynamic_cast<store::sqlite::Session*>(&db);
  // sqlite3_get_autocommit returns 0 while a transaction is open; nothing is written until the
  // caller's own commit.
  if (local == nullptr || !sqlite3_get_autocommit(local->get())) return;
  const auto file = local_database_file(db);
  if (!file) return;
  auto end = stored_chain_end(db);
  if (!end) return;
  // Most trade operations seal nothing: an anchor already at the chain's
  // end is left as it is, without a write.
  const std::string path = anchor_path(*file);
  // A read failure or a missing file does not return here, so it leads to a write. Only an anchor
  // equal to the stored end is left unwritten.
  if (auto kept = read_anchor(path); kept && *kept && **kept == *end) return;
  (void)write_anchor(path, *end);
}

namespace {

// The chain's end held by the database file at `database_file`, read
// without changing it. Fails with a French sentence.
Result<ChainAnchor> file_chain_end(const std::string& database_file) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(database_file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // The handle is wrapped before rc is checked, so a handle sqlite3_open_v2 returns with a failure
  // is held by `copy` as well.
  store::Connection copy(raw);
  const Error unreadable = make_error("La copie « " + database_file + " » ne peut pas être lue pour ancrer son journal.");
  if (rc != SQLITE_OK) return unreadable;
  store::sqlite::Session session(copy.get());
  auto end = stored_chain_end(session);
  // Any engine error becomes the same French sentence naming the copy.
  if (!end) return unreadable;
  return *end;
}

}  // namespace

Result<void> adopt_copy_anchor(const std::string& copy_file, const std::string& database_file) {
  auto anchor = read_anchor(anchor_path(copy_file));
  if (!anchor) return make_error(anchor.error());
  // A copy's own anchor is adopted as it is, without comparing it to the chain the copy holds.
  if (*anchor) return write_anchor(anchor_path(database_file), **anchor);
  auto end = file_chain_end(copy_file);  // a copy made before anchors
  if (!end) return make_error(end.error());
  return write_anchor(anchor_path(database_file), *end);
}

Result<void> anchor_database_file(const std::string& database_file) {
  // Reads the end from the file just written through a separate read-only connection, then anchors
  // it.
  auto end = file_chain_end(database_file);
  if (!end) return make_error(end.error());
  return write_anchor(anchor_path(database_file), *end);
}

}  // namespace ledger
