// The Windows launcher: installers start through the shell's "open" verb,
// the task scheduler tool runs as a hidden child whose exit code is read.
//
// A program named without a folder ("schtasks", "msiexec.exe") is one of the
// system's tools and starts from the system folder by its full path: the
// search path begins with the application's own folder, where a planted
// "schtasks.exe" would otherwise run in its place.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "update/installer_command.h"
#include "update/system_launcher.h"
#include "update/update_errors.h"

namespace update {
namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

// The system's description of `code`.
Error system_error(DWORD code) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string description = text ? text : "unknown error";
  if (text) LocalFree(text);
  while (!description.empty() && (description.back() == '\n' || description.back() == '\r'))
    description.pop_back();
  return io_error(description + " (os error " + std::to_string(code) + ")");
}

Error last_error() { return system_error(GetLastError()); }

// `program` itself when it names a folder; otherwise the file of that name
// in the system folder (GetSystemDirectoryW), with ".exe" added when the
// name has no extension.
Result<std::wstring> program_path(const std::string& program) {
  std::wstring name = widen(program);
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return last_error();
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  return std::wstring(folder, length) + L"\\" + name;
}

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

class WindowsLauncher final : public Launcher {
 public:
  Result<void> start(const std::string& program, const std::vector<std::string>& parameters) override {
    auto file = program_path(program);
    if (!file) return Error{file.error()};
    std::wstring params = widen(join(parameters));
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file->c_str(), params.c_str(), nullptr, SW_SHOW));
    if (result <= 32) return last_error();
    return {};
  }

  // The program goes in both places: as the file to run, so the search path
  // is never consulted, and quoted as the first token of the command line,
  // which the child reads as its argv[0].
  Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& arguments) override {
    auto file = program_path(program);
    if (!file) return Error{file.error()};
    std::wstring command = L"\"" + *file + L"\"";
    if (!arguments.empty()) command += L" " + widen(join_arguments(arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(file->c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info))
      return last_error();
    std::unique_ptr<void, HandleCloser> process(info.hProcess), thread(info.hThread);
    if (WaitForSingleObject(info.hProcess, INFINITE) != WAIT_OBJECT_0) return last_error();
    DWORD code = 1;
    if (!GetExitCodeProcess(info.hProcess, &code)) return last_error();
    return static_cast<int>(code);
  }
};

}  // namespace

std::unique_ptr<Launcher> make_system_launcher() { return std::make_unique<WindowsLauncher>(); }

}  // namespace update
