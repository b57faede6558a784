// The shared-database choice file, base-partagee.json, read at start-up
// before any window: any bytes a damaged disk or another program leaves
// there.
//
// Must hold: the read returns (never blocks, never throws); a damaged file
// gives the local file with a non-empty French report; a server choice read
// without a report has every field and a port in range, and is written and
// read back unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/engine_choice.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// One folder for the whole run, removed by the system's temporary cleaning.
const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-fuzz-choice-XXXXXX").string();
    fuzz::check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    return std::filesystem::path(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = (folder() / "base-partagee.json").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  const store::LoadedChoice loaded = store::read_engine_choice(path);
  using Engine = store::EngineChoice::Engine;
  if (loaded.damage) {
    fuzz::check(!loaded.damage->empty(), "a damaged choice file with an empty report");
    fuzz::check(loaded.choice == store::EngineChoice{}, "a damaged choice file that is not the local file");
    return 0;
  }
  if (loaded.choice.engine == Engine::local) return 0;
  const auto& c = loaded.choice;
  fuzz::check(!c.host.empty() && !c.database.empty() && !c.user.empty() && c.port >= 1 && c.port <= 65535,
              "a server choice with a field missing");
  const std::string again_path = (folder() / "again.json").string();
  fuzz::check(store::write_engine_choice(c, again_path).ok(), "a choice read cannot be written");
  const store::LoadedChoice again = store::read_engine_choice(again_path);
  fuzz::check(!again.damage && again.choice == c, "a choice changes when written and read back");
  return 0;
}
