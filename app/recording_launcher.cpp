/*
 * Implements a launcher that runs nothing: start and run_and_wait both go through record, which
 * hashes every argument naming a regular file and appends one JSON line under a mutex, and
 * run_and_wait then reads its exit code from a file. make_recording_launcher initialises libsodium
 * before any hash is taken.
 */
#include "app/recording_launcher.h"

#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "core/json.h"

namespace fs = std::filesystem;

namespace app {
namespace {

fs::path temp_folder() {
  std::error_code error;
  fs::path folder = fs::temp_directory_path(error);
  // When the temporary folder cannot be determined, "/tmp" is used so recording still has
  // somewhere to write.
  return error ? fs::path("/tmp") : folder;
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char hex[2 * sizeof digest + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

class RecordingLauncher final : public update::Launcher {
 public:
  Result<void> start(const std::string& program, const std::vector<std::string>& parameters) override {
    record(program, parameters, false);
    return {};
  }

  Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& arguments) override {
    record(program, arguments, true);
    std::ifstream answer(temp_folder() / "launcher-exit-code");
    int code = 0;
    // A missing file leaves `code` at 0, and a file without a leading integer fails extraction,
    // which also leaves 0.
    if (answer && !(answer >> code)) code = 0;
    return code;
  }

 private:
  void record(const std::string& program, const std::vector<std::string>& arguments, bool waited) {
    Json files = Json::object();
    for (const std::string& argument : arguments) {
      std::error_code error;
      // The error_code overload makes an argument that names nothing, or cannot be inspected,
      // simply skipped instead of throwing.
      if (fs::is_regular_file(argument, error)) files[argument] = sha256_hex(read_all(argument));
    }
    Json line = {{"program", program}, {"arguments", arguments}, {"waited", waited}, {"files", files}};
    // The lock covers opening and appending, so calls from several threads write whole lines one
    // after another.
    std::lock_guard lock(mutex_);
    std::ofstream out(temp_folder() / "launcher-calls.jsonl", std::ios::app);
    out << line.dump() << '\n';
  }

  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<update::Launcher> make_recording_launcher() {
  // sodium_init returns a negative value only on failure; without it the SHA-256 calls cannot be
  // relied on, so the process stops.
  if (sodium_init() < 0) std::abort();
  return std::make_unique<RecordingLauncher>();
}

}  // namespace app
