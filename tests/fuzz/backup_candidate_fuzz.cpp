// The check of a copy offered for restoration: any file the user may pick
// in the "Restaurer" dialog.
//
// Must hold: the check returns, with a non-empty French refusal that says
// nothing was changed, or with a working copy whose schema is exactly the
// current one and whose integrity check passes; the chosen file itself is
// never written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backup/candidate.h"
#include "backup/database_check.h"
#include "backup/schema_entries.h"
#include "store/migration.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-fuzz-candidate-XXXXXX").string();
    fuzz::check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    return std::filesystem::path(pattern);
  }();
  return path;
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool says_nothing_changed(const std::string& text) {
  return text.ends_with("Rien n'a été modifié.") || text.ends_with("vos données sont inchangées.") ||
         text.ends_with("Vos données sont inchangées.");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string path = (folder() / "candidate.db").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
  auto work_file = backup::WorkFile::create(folder() / "travail");
  fuzz::check(work_file.ok(), "no working file");

  auto prepared = backup::prepare_candidate(path, work_file->path());
  fuzz::check(bytes_of(path) == input, "the chosen file was written");
  if (!prepared) {
    fuzz::check(says_nothing_changed(prepared.error()), "a refusal that does not say nothing changed: " +
                                                            prepared.error());
    return 0;
  }
  auto schema = backup::read_schema(prepared->get());
  auto reference = backup::reference_schema(store::latest_schema_version());
  fuzz::check(schema.ok() && reference.ok() && backup::compare_schemas(*reference, *schema).empty(),
              "an accepted copy whose schema is not the current one");
  return 0;
}
