// The Linux launcher: real children, their exit codes, what they inherit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/update/support/files.h"
#include "tests/update/support/temp_dir.h"
#include "update/system_launcher.h"

namespace {

TEST(PosixLauncher, RunAndWaitAnswersTheExitCodeOrTheStartError) {
  auto launcher = update::make_system_launcher();
  struct Row {
    std::string program;
    std::vector<std::string> arguments;
    std::string expected;  // the code, or the error text
  };
  const Row rows[] = {
      {"/bin/sh", {"-c", "exit 0"}, "0"},
      {"/bin/sh", {"-c", "exit 126"}, "126"},
      {"sh", {"-c", "exit 3"}, "3"},  // found in PATH
      {"/bin/sh", {"-c", "kill -9 $$"}, "137"},
      // One argument stays one argument: no shell splits or expands it.
      {"/bin/sh", {"-c", "[ \"$1\" = 'two words; $HOME' ] && exit 7", "sh", "two words; $HOME"}, "7"},
      {"/nonexistent/pkexec", {}, "`No such file or directory`"},
  };
  for (const auto& row : rows) {
    auto code = launcher->run_and_wait(row.program, row.arguments);
    EXPECT_EQ(code ? std::to_string(*code) : code.error(), row.expected) << row.program;
  }
}

TEST(PosixLauncher, StartReturnsAtOnceAndTheChildGetsNoDescriptorAndNoIgnoredSignal) {
  update_test::TempDir temp;
  // A descriptor this process leaves open across exec, and SIGPIPE ignored,
  // as a GTK process with a network library may have them.
  int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  auto previous = signal(SIGPIPE, SIG_IGN);
  auto report = temp.path() / "report";
  auto launcher = update::make_system_launcher();
  auto started = launcher->start(
      "/bin/sh", {"-c",
                  "sleep 0.2; ls /proc/$$/fd > '" + report.string() + ".tmp'; "
                  "grep SigIgn /proc/$$/status >> '" + report.string() + ".tmp'; "
                  "mv '" + report.string() + ".tmp' '" + report.string() + "'"});
  signal(SIGPIPE, previous);
  close(leaked);
  ASSERT_TRUE(started) << started.error();
  EXPECT_FALSE(std::filesystem::exists(report));  // not waited for

  for (int i = 0; i < 100 && !std::filesystem::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string text = update_test::read_file(report);
  // The shell's own descriptors are 0, 1, 2 and the one ls lists with.
  EXPECT_EQ(text.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << text;
  // SIGPIPE (13) is bit 12 of the ignored-signal mask.
  auto mask = text.find("SigIgn:\t");
  ASSERT_NE(mask, std::string::npos) << text;
  EXPECT_EQ(std::stoull(text.substr(mask + 8, 16), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << text;
}

}  // namespace
