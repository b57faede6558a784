#include "update/update_machinery.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "update/installation.h"
#include "update/update_errors.h"
#include "update/update_events.h"

namespace update {
namespace {

// What every check of one application shares: the settings, the two
// doubles of the outside world, whether a question box is open, whether an
// installation runs, and in the page-driven flow the update the last check
// offered.
struct Machinery {
  Machinery(UpdaterSettings s, Host& h, Launcher& l) : settings(std::move(s)), host(h), launcher(l) {}
  UpdaterSettings settings;
  Host& host;
  Launcher& launcher;
  std::atomic<bool> question_open{false};
  std::mutex offer_mutex;
  std::optional<Update> offer;  // until an install request takes it
  std::atomic<bool> installing{false};
};

// Runs one background task of the updater on a worker. A failure nobody
// expected (an exception from a library) still ends in an "ERROR" status with
// its text, so the page never waits for a status that will not come. Other
// throwables (a host's way to end the process) pass on.
template <typename Task>
void reporting_failures(Host& host, Task&& task) {
  try {
    task();
  } catch (const std::exception& e) {
    send_status(host, "ERROR", std::string("unexpected failure: ") + e.what());
  }
}

// A failed check: "UPTODATE" for "No updates available", else "ERROR".
void report_check_failure(Host& host, const std::string& error) {
  if (error == kNoUpdates) send_status(host, "UPTODATE");
  else send_status(host, "ERROR", error);
}

Json available_payload(const Update& update) {
  Json payload = Json::object();
  payload["version"] = update.version;
  payload["date"] = update.date ? Json(format_timestamp(*update.date)) : Json(nullptr);
  payload["body"] = update.notes.value_or("");
  return payload;
}

// Runs on a worker. Page-driven flow: report the result; a newer version
// waits for the page's install request.
void run_reporting_check(const std::shared_ptr<Machinery>& m) {
  auto update = check_for_update(m->settings);
  if (!update) return report_check_failure(m->host, update.error());
  if (!update->newer) return send_status(m->host, "UPTODATE");
  {
    std::lock_guard lock(m->offer_mutex);
    m->offer = *update;
  }
  m->host.emit(kAvailableEvent, available_payload(*update));
}

// Main thread: the page's install request takes the offered update and hands
// its installation to a worker. One installation at a time: a request while
// one runs is ignored (its page already hears the one download's progress),
// and so is a request with nothing offered. However many checks found the
// update (one per page load), one request starts one download.
void on_install_request(const std::shared_ptr<Machinery>& m) {
  std::optional<Update> offered;
  {
    std::lock_guard lock(m->offer_mutex);
    offered.swap(m->offer);
  }
  if (!offered || m->installing.exchange(true)) return;
  m->host.spawn([m, offered = std::move(*offered)] {
    reporting_failures(m->host, [&] { run_page_driven_installation(offered, m->settings, m->host, m->launcher); });
    m->installing = false;  // reached only when the installation failed
  });
}

// Asks the user; a box already open counts as No, so checks that overlap
// (start-up and the page's first request, or an hourly one) never stack boxes.
bool ask_to_install(Machinery& m, const Update& update) {
  bool expected = false;
  if (!m.question_open.compare_exchange_strong(expected, true)) return false;
  bool yes = m.host.ask_yes_no(prompt_title(m.settings.product_name),
                               prompt_message(m.settings.product_name, update));
  m.question_open = false;
  return yes;
}

// Runs on a worker. Prompt flow: without a URL there is nothing to check.
void run_prompting_check(const std::shared_ptr<Machinery>& m) {
  if (m->settings.manifest_urls.empty()) return;
  auto update = check_for_update(m->settings);
  if (!update) return report_check_failure(m->host, update.error());
  if (!update->newer) return send_status(m->host, "UPTODATE");
  // A Yes while an installation runs (a later check's box) starts nothing.
  if (ask_to_install(*m, *update) && !m->installing.exchange(true)) {
    run_prompted_installation(*update, m->settings, m->host, m->launcher);
    m->installing = false;  // reached only when the installation failed
  }
}

}  // namespace

std::string prompt_title(const std::string& product_name) {
  return "A new version of " + product_name + " is available! ";
}

std::string prompt_message(const std::string& product_name, const Update& update) {
  return product_name + " " + update.version + " is now available -- you have " +
         update.current_version + ".\n\nWould you like to install it now?\n\nRelease Notes:\n" +
         update.notes.value_or("");
}

void start_update_machinery(const UpdaterSettings& settings, Host& host, Launcher& launcher) {
  if (!settings.enabled) return;
  auto m = std::make_shared<Machinery>(settings, host, launcher);
  if (settings.prompt) {
    host.spawn([m] { reporting_failures(m->host, [&] { run_prompting_check(m); }); });
    host.listen(kCheckEvent, [m](std::optional<std::string>) {
      // Main thread: the check itself runs on a worker.
      m->host.spawn([m] { reporting_failures(m->host, [&] { run_prompting_check(m); }); });
    });
  } else {
    host.listen(kCheckEvent, [m](std::optional<std::string>) {
      m->host.spawn([m] { reporting_failures(m->host, [&] { run_reporting_check(m); }); });
    });
    host.listen(kInstallEvent, [m](std::optional<std::string>) { on_install_request(m); });
  }
}

}  // namespace update
