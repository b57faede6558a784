// A stand-in for an installer (and for a planted "schtasks.exe" or
// "msiexec.exe"): it writes the command line it received to the file named
// after itself plus ".record", and ends with exit code 7.
//
// The record is UTF-8, one field per line as "<byte count>:<bytes>": the
// line as GetCommandLineW gives it, the number of arguments and each of them
// as CommandLineToArgvW splits the line, then the same for the C runtime's
// argv. It is written beside and then moved into place, so a reader never
// sees half of it.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

void add_field(std::string& record, const std::string& field) {
  record += std::to_string(field.size()) + ":" + field + "\n";
}

void add_list(std::string& record, int count, wchar_t** items) {
  add_field(record, std::to_string(count));
  for (int i = 0; i < count; ++i) add_field(record, utf8(items[i]));
}

bool write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  return CloseHandle(file) && ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* line = GetCommandLineW();
  std::string record;
  add_field(record, utf8(line));
  int split_count = 0;
  wchar_t** split = CommandLineToArgvW(line, &split_count);
  if (!split) return 2;
  add_list(record, split_count, split);
  LocalFree(split);
  add_list(record, argc, argv);

  wchar_t self[32768];
  DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  if (length == 0 || length >= 32768) return 3;
  std::wstring target = std::wstring(self, length) + L".record";
  std::wstring part = target + L".part";
  if (!write_file(part, record)) return 4;
  if (!MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return 5;
  return 7;
}
