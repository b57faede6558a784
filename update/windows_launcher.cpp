// The Windows launcher: installers start through the shell's "open" verb,
// the task scheduler tool runs as a hidden child whose exit code is read.
#include <windows.h>
#include <shellapi.h>

#include <string>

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

// The system's description of GetLastError().
Error last_error() {
  DWORD code = GetLastError();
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

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

class WindowsLauncher final : public Launcher {
 public:
  Result<void> start(const std::string& program, const std::vector<std::string>& parameters) override {
    std::wstring file = widen(program), params = widen(join(parameters));
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), params.c_str(), nullptr, SW_SHOW));
    if (result <= 32) return last_error();
    return {};
  }

  Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& arguments) override {
    std::wstring command = widen(program);
    for (const auto& a : arguments) command += L" \"" + widen(a) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
      return last_error();
    std::unique_ptr<void, HandleCloser> process(info.hProcess), thread(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    return static_cast<int>(code);
  }
};

}  // namespace

std::unique_ptr<Launcher> make_system_launcher() { return std::make_unique<WindowsLauncher>(); }

}  // namespace update
