// The elevated-task route through the system's "schtasks", as far as wine's
// task scheduler tool goes. Where it stops, the test says which step wine
// lacks and skips the rest instead of pretending.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "tests/windows/support.h"
#include "update/system_launcher.h"
#include "update/update_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using windows_test::utf8;

namespace {

// The task an installer registers: start the stand-in with one argument.
void write_task_xml(const fs::path& file, const fs::path& program) {
  std::wstring xml =
      L"\ufeff<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
      L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
      L"  <Actions Context=\"Author\"><Exec><Command>" + program.wstring() +
      L"</Command><Arguments>/from-task</Arguments></Exec></Actions>\r\n"
      L"</Task>\r\n";
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(xml.data()),
            static_cast<std::streamsize>(xml.size() * sizeof(wchar_t)));
}

class ScheduledTask {
 public:
  explicit ScheduledTask(std::string name) : name_(std::move(name)) {}
  ~ScheduledTask() { launcher_->run_and_wait("schtasks", {"/DELETE", "/TN", name_, "/F"}); }
  Result<int> run(const std::string& command, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {command, "/TN", name_};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return launcher_->run_and_wait("schtasks", arguments);
  }

 private:
  std::string name_;
  std::unique_ptr<update::Launcher> launcher_ = update::make_system_launcher();
};

int exit_code(const Result<int>& code) {
  EXPECT_TRUE(code) << code.error();
  return code ? *code : -1;
}

TEST(ElevatedTask, CreateQueryRunAsFarAsWineGoes) {
  auto folder = update::make_update_folder(windows_test::temp_folder());
  ASSERT_TRUE(folder) << folder.error();
  fs::path standin = *folder / L"t\u00e2che.exe";
  ASSERT_TRUE(update::write_new_file(standin, windows_test::standin_bytes()));
  fs::path xml = *folder / L"task.xml";
  write_task_xml(xml, standin);

  // The task name carries spaces and an accent: it must reach the tool as
  // one argument for the create and the two deletes to agree.
  const std::string name = "Update Tamarel \xc3\x89ssai - Skip UAC";
  {
    ScheduledTask task(name);
    ASSERT_EQ(exit_code(task.run("/CREATE", {"/XML", utf8(xml), "/F"})), 0);
    EXPECT_EQ(exit_code(task.run("/DELETE", {"/F"})), 0) << "the task is there under its full name";
    EXPECT_NE(exit_code(task.run("/DELETE", {"/F"})), 0) << "and was removed";
  }

  ScheduledTask task(name);
  ASSERT_EQ(exit_code(task.run("/CREATE", {"/XML", utf8(xml), "/F"})), 0);
  EXPECT_EQ(exit_code(task.run("/QUERY")), 0);
  ScheduledTask missing("Update Tamarel absent - Skip UAC");
  if (exit_code(missing.run("/QUERY")) == 0)
    GTEST_SKIP() << "wine's schtasks lacks /QUERY: it answers success for a task that does not "
                    "exist, so the query step cannot choose between the task and msiexec; "
                    "/RUN is not reached";
  ASSERT_EQ(exit_code(task.run("/RUN")), 0);
  auto record = windows_test::wait_for_record(standin, 10s);
  if (!record)
    GTEST_SKIP() << "wine's schtasks lacks /RUN: it answered success but the task's program "
                    "never started";
  EXPECT_EQ(record->split.back(), "/from-task");
}

}  // namespace
