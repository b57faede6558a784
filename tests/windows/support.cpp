#include "tests/windows/support.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace windows_test {
namespace {

// Reads in binary mode, so CR LF bytes reach the field parser untouched; nothing when the file
// cannot be opened.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One "<byte count>:<bytes>\n" field from `text` at `pos`.
std::optional<std::string> next_field(const std::string& text, std::size_t& pos) {
  // The digits before the colon give the byte count, and the field must be followed by exactly
  // '\n'. For example, at pos 0 on "3:abc\n" the colon is at 1, size is 3, the newline is at 5,
  // the field is "abc" and pos becomes 6. pos moves only on success.
  auto colon = text.find(':', pos);
  if (colon == std::string::npos) return std::nullopt;
  std::size_t size = std::stoul(text.substr(pos, colon - pos));
  if (colon + 1 + size + 1 > text.size() || text[colon + 1 + size] != '\n') return std::nullopt;
  std::string field = text.substr(colon + 1, size);
  pos = colon + 1 + size + 1;
  return field;
}

// A count field and then that many fields: "1:2\n1:a\n1:b\n" yields {"a", "b"}. Any missing field
// gives nothing.
std::optional<std::vector<std::string>> next_list(const std::string& text, std::size_t& pos) {
  auto count = next_field(text, pos);
  if (!count) return std::nullopt;
  std::vector<std::string> items;
  for (int i = std::stoi(*count); i > 0; --i) {
    auto item = next_field(text, pos);
    if (!item) return std::nullopt;
    items.push_back(*item);
  }
  return items;
}

}  // namespace

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call with no output buffer measures the bytes needed; the second call fills a string
  // of that size.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  // Same two-pass measure-then-fill as utf8, counting wide characters.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string utf8(const fs::path& path) { return utf8(path.wstring()); }

fs::path program_folder() {
  // A null module handle names the running executable; 32768 wide characters is the Windows
  // long-path maximum.
  wchar_t self[32768];
  DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  return fs::path(std::wstring(self, length)).parent_path();
}

fs::path temp_folder() {
  wchar_t folder[MAX_PATH + 1];
  // The returned length excludes the terminating null, so the path is built from exactly that many
  // characters.
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return fs::path(std::wstring(folder, length));
}

std::optional<Record> wait_for_record(const fs::path& standin, std::chrono::seconds patience) {
  fs::path path = standin;
  path += L".record";
  // The stand-in may still hold the file it has just moved into place, so a
  // read that fails is tried again until the patience runs out.
  auto deadline = std::chrono::steady_clock::now() + patience;
  // The sleep runs only after a failed pass, so the first read happens at once.
  for (;; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    if (auto text = read_file(path)) {
      std::size_t pos = 0;
      auto line = next_field(*text, pos);
      auto split = next_list(*text, pos);
      auto runtime = next_list(*text, pos);
      // All three parts must parse, otherwise the file is read again on the next pass.
      if (line && split && runtime) return Record{*line, *split, *runtime};
    }
    // The deadline is checked after an attempt, so even zero patience reads once.
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
  }
}

std::string standin_bytes() {
  return read_file(program_folder() / L"installer_standin.exe").value_or("");
}

bool wait_for_file(const fs::path& path, std::chrono::seconds patience) {
  auto deadline = std::chrono::steady_clock::now() + patience;
  // The error_code overload means a failing check counts as not existing instead of throwing.
  std::error_code ec;
  while (!fs::exists(path, ec)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::optional<std::string> machine_registry_text(const std::wstring& key, const std::wstring& name) {
  wchar_t value[4096];
  // RegGetValueW takes the buffer size in bytes, and RRF_RT_REG_SZ accepts only plain string
  // values.
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS)
    return std::nullopt;
  return utf8(std::wstring(value));
}

}  // namespace windows_test
