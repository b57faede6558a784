// A copy offered for restoration, made ready beside the books: read once
// from the chosen file into a working file of our own, then checked,
// upgraded and checked again there, so the books change only when all of
// it succeeded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/result.h"
#include "store/database.h"

namespace backup {

// The largest file accepted as a copy of the books.
inline constexpr std::uint64_t kMaxCandidateSize = std::uint64_t{8} << 30;

// Reads `path` (a regular file of at most kMaxCandidateSize bytes; never
// waits on a pipe or a device) into `work_file`, which it creates, then on
// that working copy, in order: SQLite can read it and its integrity check
// answers "ok"; its schema version is not newer than this program's; its
// schema is exactly the one this program creates at that version (tables,
// columns, indexes, triggers, views, nothing more); the daily fold is
// rebuilt from its validated lines; the missing steps run; the schema is
// exactly the current one; the ledger's journal check passes. Answers the open
// working copy. Fails with a French sentence that ends by saying nothing
// was changed (kForeignFile and kDamagedFile among them). The caller
// removes `work_file` and its companions (WorkFile does).
Result<store::Connection> prepare_candidate(const std::string& path, const std::string& work_file);

// A file name of our own in `folder`, removed with its SQLite companions
// when this object ends.
class WorkFile {
 public:
  // Creates `folder` when missing and an empty file in it. Fails with a
  // French sentence.
  static Result<WorkFile> create(const std::filesystem::path& folder);
  WorkFile(WorkFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  WorkFile& operator=(WorkFile&&) = delete;
  ~WorkFile();
  const std::string& path() const { return path_; }

 private:
  explicit WorkFile(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace backup
