// One installation at a time: however many checks found the update (one per
// page load) and however often the page asks to install while a download
// runs, one download starts, and its progress is the only progress sent.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/update/support/update_fixture.h"
#include "update/update_machinery.h"

namespace {

using update_test::UpdateFixture;

class OneInstallation : public UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    package = std::string(300000, 'p');
    package[0] = 'M';
    package[1] = 'Z';
    server().serve(path("/latest.json"), 200,
                   manifest("1.0.2", path("/pkg.exe"), keys().signature_base64(package)));
    // Counts the package requests; with `held`, each waits for release().
    server().route(path("/pkg.exe"), [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      ++requests;
      changed.notify_all();
      changed.wait(lock, [this] { return !held; });
      res.set_content(package, "application/octet-stream");
    });
  }
  void TearDown() override { release(); }

  void release() {
    std::lock_guard lock(mutex);
    held = false;
    changed.notify_all();
  }
  void wait_for_requests(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return requests >= count; });
  }
  int request_count() {
    std::lock_guard lock(mutex);
    return requests;
  }
  std::size_t count(const std::string& event) {
    std::size_t n = 0;
    for (auto& e : host.emitted()) n += e.event == event;
    return n;
  }
  void wait_for_events(const std::string& event, std::size_t n) {
    while (count(event) < n) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::uint64_t progress_total() {
    std::uint64_t total = 0;
    for (auto& e : host.emitted())
      if (e.event == "core://update-download-progress")
        total += e.payload["chunkLength"].get<std::uint64_t>();
    return total;
  }
  // The page loads `loads` times; each load checks and finds the update.
  void page_loads(int loads) {
    for (int i = 0; i < loads; ++i) {
      host.page_emits("core://update");
      host.wait_idle();
    }
  }

  std::string package;
  std::mutex mutex;
  std::condition_variable changed;
  int requests = 0;
  bool held = false;
};

TEST_F(OneInstallation, AfterThreePageLoadsOneRequestDownloadsOnce) {
  update::start_update_machinery(settings, host, launcher);
  page_loads(3);
  EXPECT_EQ(count("core://update-available"), 3u);
  host.page_emits("core://update-install");
  host.wait_idle();
  EXPECT_EQ(request_count(), 1);
  EXPECT_EQ(progress_total(), package.size());  // 100 % when the download ends, not at half
  EXPECT_EQ(host.statuses(), (std::vector<std::string>{"PENDING", "DOWNLOADED"}));
  EXPECT_EQ(launcher.calls().size(), 1u);
  EXPECT_EQ(host.exit_status(), 0);
}

TEST_F(OneInstallation, RequestsWhileADownloadRunsAreIgnoredEvenAfterAReload) {
  held = true;
  update::start_update_machinery(settings, host, launcher);
  page_loads(2);
  host.page_emits("core://update-install");
  wait_for_requests(1);
  host.page_emits("core://update-install");  // a second click
  host.page_emits("core://update");          // a reload during the download finds it again
  wait_for_events("core://update-available", 3);
  host.page_emits("core://update-install");  // and its card's click
  release();
  host.wait_idle();
  EXPECT_EQ(request_count(), 1);
  EXPECT_EQ(progress_total(), package.size());
  EXPECT_EQ(host.statuses(), (std::vector<std::string>{"PENDING", "DOWNLOADED"}));
  EXPECT_EQ(launcher.calls().size(), 1u);
}

TEST_F(OneInstallation, AFailedInstallationLeavesTheNextOfferFreeToInstall) {
  launcher.start_error = "`Permission denied`";
  update::start_update_machinery(settings, host, launcher);
  page_loads(2);
  host.page_emits("core://update-install");
  host.wait_idle();
  EXPECT_EQ(request_count(), 1);
  // The request took the offer: another click without a check starts nothing.
  host.page_emits("core://update-install");
  host.wait_idle();
  EXPECT_EQ(request_count(), 1);
  // The next check offers it again, and the installation can start again.
  page_loads(1);
  host.page_emits("core://update-install");
  host.wait_idle();
  EXPECT_EQ(request_count(), 2);
  EXPECT_EQ(host.statuses(),
            (std::vector<std::string>{"PENDING", "DOWNLOADED", "ERROR: `Permission denied`",
                                      "PENDING", "DOWNLOADED", "ERROR: `Permission denied`"}));
}

TEST_F(OneInstallation, PromptFlowAYesWhileAnInstallationRunsStartsNothing) {
  settings.prompt = true;
  held = true;
  host.answer(true);
  update::start_update_machinery(settings, host, launcher);  // start-up check: Yes
  wait_for_requests(1);
  host.page_emits("core://update");  // the page's check: the box again, Yes again
  host.wait_questions(2);
  host.wait_running(1);  // only the held installation is left
  release();
  host.wait_idle();
  EXPECT_EQ(request_count(), 1);
  EXPECT_EQ(progress_total(), package.size());
  EXPECT_EQ(launcher.calls().size(), 1u);
}

}  // namespace
