// What the Windows tests share: text conversion, the folders they work in,
// and reading the stand-in installer's record.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace windows_test {

std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& text);
// A path as the UTF-8 text the updater's settings and commands carry.
std::string utf8(const std::filesystem::path& path);

// The folder of the test program, where the build put the stand-in and the
// script put the MSI packages (in "fixtures").
std::filesystem::path program_folder();
// The user's temporary folder inside the wine prefix.
std::filesystem::path temp_folder();

// What the stand-in received.
struct Record {
  std::string line;                  // GetCommandLineW
  std::vector<std::string> split;    // CommandLineToArgvW, argv[0] included
  std::vector<std::string> runtime;  // the C runtime's argv, argv[0] included
};

// The stand-in's record beside `standin`, waiting up to `patience` for it
// (an installer started through the shell runs on its own); nothing when
// none came or it cannot be read.
std::optional<Record> wait_for_record(const std::filesystem::path& standin,
                                      std::chrono::seconds patience);

// The stand-in's bytes, as a package would carry them.
std::string standin_bytes();

// Waits up to `patience` for `path` to exist.
bool wait_for_file(const std::filesystem::path& path, std::chrono::seconds patience);

// A string value of HKEY_LOCAL_MACHINE, if there is one.
std::optional<std::string> machine_registry_text(const std::wstring& key, const std::wstring& name);

}  // namespace windows_test
