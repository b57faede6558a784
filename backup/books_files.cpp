/*
 * Tells whether a target path is the database file or one of its SQLite companions. When both
 * files exist it compares device and inode; otherwise it compares fully resolved paths. A link or
 * a second name for the same file is therefore still matched.
 */
#include "backup/books_files.h"

#include <sys/stat.h>

#include <filesystem>

namespace backup {

namespace {

namespace fs = std::filesystem;

// The empty suffix makes the database file itself the first one tested.
constexpr const char* kCompanions[] = {"", "-journal", "-wal", "-shm"};

// `path` with its symbolic links followed, even a last one that points to
// nothing yet (writing there creates the file it names).
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path current = fs::absolute(path, error);
  // Stops after 40 links so a loop of links cannot run forever; a relative link target is taken
  // from the link's own folder.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, error)); ++hops) {
    const fs::path next = fs::read_symlink(current, error);
    if (error) break;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  const fs::path canonical = fs::weakly_canonical(current, error);
  return error ? current.lexically_normal() : canonical;
}

bool same_identity(const std::string& a, const std::string& b, bool& both_exist) {
  struct stat first {};
  struct stat second {};
  both_exist = ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0;
  return both_exist && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

bool is_books_file(const std::string& database_file, const std::string& target) {
  if (database_file.empty() || target.empty()) return false;
  const fs::path target_path = resolved(target);
  for (const char* suffix : kCompanions) {
    const std::string companion = database_file + suffix;
    bool both_exist = false;
    if (same_identity(companion, target, both_exist)) return true;
    // Reached only when one of the two is missing. For example, there is no "-wal" file yet, but
    // `target` resolves to that path.
    if (!both_exist && resolved(companion) == target_path) return true;
  }
  return false;
}

}  // namespace backup
