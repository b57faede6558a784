#include "backup/online_copy.h"

#include "backup/books_files.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "ledger/anchor.h"

namespace backup {

namespace {

namespace fs = std::filesystem;

// Pages copied per step of a copy made while the program runs (4 KiB pages:
// 1 MiB a step), and the pause that lets waiting commands in between.
constexpr int kPagesPerStep = 256;
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(1);
// How long a copy waits for a lock another process holds.
constexpr auto kLockPatience = std::chrono::seconds(30);

struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};
using BackupHandle = std::unique_ptr<sqlite3_backup, BackupFinisher>;

bool is_lock_wait(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Steps `backup` to the end. `lock_for_step` gives the lock to hold around
// each step (the source's or the destination's connection lock). After
// `restart_budget` steps the rest is copied in one step: another process
// writing all the time makes a stepped copy start over forever.
template <class LockForStep>
int run_backup(sqlite3_backup* backup, LockForStep lock_for_step, int pages_per_step) {
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  int steps = 0;
  int budget = 0;
  while (true) {
    int rc;
    {
      [[maybe_unused]] auto lock = lock_for_step();
      const bool last_chance = pages_per_step > 0 && budget > 0 && steps >= budget;
      rc = sqlite3_backup_step(backup, last_chance ? -1 : pages_per_step);
      if (budget == 0) budget = 4 * (sqlite3_backup_pagecount(backup) / std::max(pages_per_step, 1) + 1) + 16;
    }
    ++steps;
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc == SQLITE_OK) {
      std::this_thread::sleep_for(kPauseBetweenSteps);
      continue;
    }
    if (!is_lock_wait(rc) || std::chrono::steady_clock::now() > deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string sqlite_text(int rc) { return sqlite3_errstr(rc); }

}  // namespace

std::string database_file(store::DbConnection& db) {
  auto lock = db.lock();
  const char* name = sqlite3_db_filename(lock.get(), "main");
  return name ? name : "";
}

Result<void> write_copy(store::DbConnection& db, const std::string& path) {
  const std::string source_file = database_file(db);
  if (is_books_file(source_file, path)) {
    return make_error("La copie ne peut pas remplacer la base ouverte elle-même : choisissez un autre fichier.");
  }
  const std::string partial = path + ".partiel";
  std::error_code ignored;
  fs::remove(partial, ignored);

  sqlite3* raw = nullptr;
  const int open_rc = sqlite3_open_v2(partial.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  store::Connection target(raw);
  if (open_rc != SQLITE_OK) {
    return make_error("Le fichier « " + path + " » ne peut pas être créé : " + sqlite_text(open_rc) + ".");
  }
  int rc;
  {
    BackupHandle handle;
    {
      auto lock = db.lock();
      handle.reset(sqlite3_backup_init(target.get(), "main", lock.get(), "main"));
    }
    if (!handle) {
      rc = sqlite3_errcode(target.get());
    } else {
      rc = run_backup(handle.get(), [&db] { return db.lock(); }, kPagesPerStep);
      [[maybe_unused]] auto lock = db.lock();  // finishing touches the source connection too
      handle.reset();
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_close(target.release());
  if (rc != SQLITE_OK) {
    target.reset();
    fs::remove(partial, ignored);
    return make_error("La copie de la base n'a pas pu être écrite : " + sqlite_text(rc) + ".");
  }
  fs::rename(partial, path, ignored);
  if (ignored) {
    fs::remove(partial, ignored);
    return make_error("La copie n'a pas pu être placée dans « " + path + " ».");
  }
  return ledger::anchor_database_file(path);  // the copy's chain end, beside it
}

Result<void> replace_contents(store::DbConnection& db, sqlite3* source) {
  auto lock = db.lock();
  BackupHandle handle(sqlite3_backup_init(lock.get(), "main", source, "main"));
  if (!handle) {
    return make_error(std::string("La restauration n'a pas pu commencer : ") + sqlite3_errmsg(lock.get()) + ".");
  }
  // One step: the whole copy is one transaction of the open database.
  const int rc = run_backup(handle.get(), [] { return 0; }, -1);
  handle.reset();
  if (rc != SQLITE_OK) return make_error("La restauration a échoué : " + sqlite_text(rc) + ".");
  return {};
}

}  // namespace backup
