// Small file and process helpers for the updater's tests.
#pragma once

#include <filesystem>
#include <string>

namespace update_test {

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Runs a shell command; throws with its output when it fails.
void run_command(const std::string& command);

}  // namespace update_test
