#include "backup/candidate.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "backup/daily_fold.h"
#include "backup/database_check.h"
#include "backup/schema_entries.h"
#include "core/regular_file.h"
#include "ledger/anchor.h"
#include "ledger/chain.h"
#include "store/migration.h"
#include "store/sqlite/session.h"

namespace backup {

namespace {

constexpr const char* kNothingChanged = " Rien n'a été modifié.";

// The first step whose guards keep the daily fold equal to the validated
// lines (0009_gardes_integrite).
constexpr int kFoldGuardedVersion = 9;

Error refused(const std::string& sentence) { return make_error(sentence + kNothingChanged); }

bool is_damage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ; }

// The refusal for a file the reader would not take.
Error unreadable(core::FileProblem problem) {
  switch (problem) {
    case core::FileProblem::missing: return make_error(kForeignFile);
    case core::FileProblem::not_regular:
      return refused("Ce fichier n'est pas un fichier ordinaire (tube, périphérique ou dossier) : la restauration est "
                     "annulée.");
    case core::FileProblem::too_large: return refused("Ce fichier est trop grand pour être une sauvegarde Tamarel.");
    default: return refused("Ce fichier ne peut pas être lu : la restauration est annulée.");
  }
}

// Writes all of `from` into the file at `to`.
Result<void> copy_into(const core::RegularFile& from, const std::string& to) {
  const Error failed = refused("La sauvegarde n'a pas pu être copiée pour être vérifiée (place libre ?).");
  const int out = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) return failed;
  char buffer[1 << 16];
  off_t offset = 0;
  std::uint64_t total = 0;
  bool ok = true;
  while (ok) {
    const ssize_t got = ::pread(from.fd(), buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    total += static_cast<std::uint64_t>(got);
    ok = total <= kMaxCandidateSize && ::write(out, buffer, static_cast<std::size_t>(got)) == got;
    offset += got;
  }
  ok = ::close(out) == 0 && ok;
  if (!ok) return failed;
  return {};
}

// The working copy opened read-write; defensive mode keeps a hostile file
// from editing its own schema behind SQLite's back.
Result<store::Connection> open_work_copy(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  store::Connection db(raw);
  if (rc != SQLITE_OK) return make_error(kForeignFile);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  const int read_rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (read_rc != SQLITE_OK) return make_error(is_damage(sqlite3_extended_errcode(raw)) ? kDamagedFile : kForeignFile);
  // A copy of a file in WAL mode: the work stays in this one file.
  if (sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return make_error(kDamagedFile);
  }
  return db;
}

Result<void> check_integrity(sqlite3* db) {
  std::string answer;
  auto first_row = [](void* out, int, char** values, char**) {
    if (values[0] != nullptr && static_cast<std::string*>(out)->empty()) *static_cast<std::string*>(out) = values[0];
    return 0;
  };
  if (sqlite3_exec(db, "PRAGMA integrity_check", first_row, &answer, nullptr) != SQLITE_OK || answer != "ok") {
    return make_error(kDamagedFile);
  }
  return {};
}

// The candidate's schema against the one of `version`. The three original
// tables missing or different mean the file is not ours at all.
Result<void> check_schema(sqlite3* db, int version) {
  auto reference = reference_schema(version);
  if (!reference) return refused("Le schéma de référence n'a pas pu être construit (" + reference.error() + ").");
  auto schema = read_schema(db);
  if (!schema) return make_error(kDamagedFile);
  const auto differences = compare_schemas(*reference, *schema);
  if (differences.empty()) return {};
  for (const SchemaDifference& difference : differences) {
    const std::string& name = difference.entry.name;
    if (difference.entry.type == "table" && (name == "articles" || name == "achats" || name == "ecritures")) {
      return make_error(kForeignFile);
    }
  }
  return make_error(refusal_text(differences.front()));
}

Result<void> check_journal(sqlite3* db) {
  store::sqlite::Session session(db);
  auto check = ledger::verify_journal(session);
  if (!check) return make_error(kDamagedFile);
  if (const auto& altered = check->premiere_alteration) {
    return refused("Le journal de la sauvegarde a été altéré : pièce " + altered->numero + " du " + altered->date +
                   " (" + altered->motif + ").");
  }
  for (const ledger::UnbalancedPiece& piece : check->pieces_desequilibrees) {
    if (piece.validee) return refused("La pièce validée " + piece.piece + " de la sauvegarde n'est pas équilibrée.");
  }
  if (!check->soldes_jour_ecarts.empty()) {
    return refused("Les soldes journaliers de la sauvegarde ne sont pas la somme de ses lignes validées : elle a été "
                   "modifiée hors du programme.");
  }
  if (const auto& end = check->fin_de_chaine) {
    return refused("La fin du journal de la sauvegarde ne correspond pas à son ancre (" + end->motif + ").");
  }
  if (!check->ok()) return refused("Le journal de la sauvegarde ne passe pas la vérification du journal.");
  return {};
}

Result<int> checked_version(sqlite3* db) {
  auto version = store::schema_version(db);
  if (!version) return make_error(kDamagedFile);
  if (*version > store::latest_schema_version()) {
    return make_error("Cette sauvegarde a été faite par une version plus récente de Tamarel : mettez le programme à "
                      "jour avant de la restaurer. Vos données sont inchangées.");
  }
  if (*version < 0) return make_error(kForeignFile);
  return *version;
}

}  // namespace

Result<store::Connection> prepare_candidate(const std::string& path, const std::string& work_file) {
  core::FileProblem problem = core::FileProblem::none;
  auto source = core::open_regular_file(path, kMaxCandidateSize, problem);
  if (!source) return unreadable(problem);
  if (auto copied = copy_into(*source, work_file); !copied) return make_error(copied.error());

  auto work = open_work_copy(work_file);
  if (!work) return work;
  sqlite3* db = work->get();
  if (auto healthy = check_integrity(db); !healthy) return make_error(healthy.error());
  auto version = checked_version(db);
  if (!version) return make_error(version.error());
  if (auto same = check_schema(db, *version); !same) return make_error(same.error());
  // A copy made before the fold had its guards is folded again from its
  // lines before the upgrade brings them. From that step on, the guards keep
  // the fold equal to the lines, and the journal check below compares them:
  // a copy whose fold differs was changed around its guards and is refused.
  if (*version < kFoldGuardedVersion) {
    if (auto folded = rebuild_daily_fold(db); !folded) {
      return refused("Les soldes journaliers de la sauvegarde n'ont pas pu être recalculés (" + folded.error() + ").");
    }
  }
  if (*version < store::latest_schema_version()) {
    if (auto upgraded = store::migrate(db); !upgraded) {
      return refused("La sauvegarde n'a pas pu être mise à niveau (" + upgraded.error() + ").");
    }
    if (auto same = check_schema(db, store::latest_schema_version()); !same) return make_error(same.error());
  }
  // A copy this program made carries its chain's end beside it: checked
  // with the copy's journal, a tail cut off the copy refuses it.
  auto anchor = ledger::read_anchor(ledger::anchor_path(path));
  if (!anchor) return refused(anchor.error());
  if (*anchor) {
    if (auto kept = ledger::write_anchor(ledger::anchor_path(work_file), **anchor); !kept) return refused(kept.error());
  }
  if (auto journal = check_journal(db); !journal) return make_error(journal.error());
  return work;
}

Result<WorkFile> WorkFile::create(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string pattern = (folder / "restauration-XXXXXX.tmp").string();
  const int fd = error ? -1 : ::mkstemps(pattern.data(), 4);
  if (fd < 0) {
    return refused("Le dossier « " + folder.string() + " » ne peut pas recevoir la copie à vérifier.");
  }
  ::close(fd);
  return WorkFile(pattern);
}

WorkFile::~WorkFile() {
  if (path_.empty()) return;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path_ + suffix).c_str());
  ::unlink(ledger::anchor_path(path_).c_str());
}

}  // namespace backup
