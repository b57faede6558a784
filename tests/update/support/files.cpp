/*
 * Reads and writes whole files as raw bytes, and runs shell commands. Each helper throws
 * std::runtime_error when its file or command fails, so a test stops at the broken step.
 */
#include "tests/update/support/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace update_test {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  // Streaming the whole buffer copies every byte, including NULs, without any line handling.
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The check comes after the write, so it catches both a file that could not be opened and a
  // write that failed partway.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void run_command(const std::string& command) {
  // Standard input comes from /dev/null, so a command that prompts reads end of input instead of
  // waiting. Output is discarded, and any nonzero status throws with the command text.
  if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0)
    throw std::runtime_error("command failed: " + command);
}

}  // namespace update_test
