// The core's share of a page → core → page round trip: from the posted text
// handed to the runtime to the answer script handed to the window, for
// get_achats on an empty local file, with the command run on the thread
// that received the message and with the hop to the books' worker and back.
// The baseline in the same run is the bare echo: an unreadable text answered
// at once with one console-error script, with no routing and no command.
// The figures that matter are the ratios to the echo; the end-to-end figure
// in a real web view is tests/e2e/measure-round-trip.mjs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bridge/record_command_table.h"
#include "bridge/runtime.h"
#include "store/database.h"
#include "store/open_books.h"

namespace {

// A window that counts the scripts it is handed and wakes whoever waits for
// the next one, as the main loop wakes for a script queued by a worker.
class CountingWindow : public shell::Window {
 public:
  const std::string& label() const override { return label_; }
  std::string url() const override { return "core://localhost/index.html"; }
  Result<void> evaluate_script(std::string) override {
    answered.fetch_add(1, std::memory_order_release);
    answered.notify_one();
    return {};
  }
  shell::WindowState state() const override { return {}; }

  // Waits until `count` scripts were handed over.
  void wait_for(unsigned count) {
    for (unsigned seen = answered.load(std::memory_order_acquire); seen < count;
         seen = answered.load(std::memory_order_acquire)) {
      answered.wait(seen);
    }
  }

  std::atomic<unsigned> answered{0};

 private:
  std::string label_ = "main";
};

class NoHost : public bridge::Host {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  Result<void> open_with_default_handler(const std::string&) override { return {}; }
  std::string shell_version() const override { return "bench"; }
};

class Fixture {
 public:
  explicit Fixture(bridge::RuntimeConfig::CommandThread thread) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-round-trip-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    bridge::StateRegistry state;
    auto& db = state.emplace<store::DbConnection>(std::move(*connection));
    state.emplace<store::OpenBooks>(store::OpenBooks::local(db));
    bridge::RuntimeConfig config{"Tamarel", "1.0.1", "core://localhost", ".*"};
    config.commands = thread;
    auto runtime = bridge::Runtime::create(std::move(config), std::move(state), bridge::record_commands(), host_);
    if (!runtime) throw std::runtime_error(runtime.error());
    runtime_ = std::move(*runtime);
    runtime_->add_window(window);
    const std::string& script = runtime_->page_script();
    const std::string key = script.substr(script.size() - 4 - 20, 20);
    call = R"({"__CORE_INVOKE_KEY__":")" + key + R"(","cmd":"get_achats","callback":1,"error":2})";
  }
  ~Fixture() {
    runtime_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // One message and its answer.
  void round_trip(const std::string& text) {
    const unsigned next = window.answered.load() + 1;
    runtime_->handle_message(window, text);
    window.wait_for(next);
  }

  CountingWindow window;
  std::string call;

 private:
  std::filesystem::path dir_;
  NoHost host_;
  std::unique_ptr<bridge::Runtime> runtime_;
};

void BM_BareEcho(benchmark::State& state) {
  Fixture fixture(bridge::RuntimeConfig::CommandThread::calling);
  const std::string unreadable = "x";
  for (auto _ : state) fixture.round_trip(unreadable);
}

void BM_GetAchats_OnTheCallingThread(benchmark::State& state) {
  Fixture fixture(bridge::RuntimeConfig::CommandThread::calling);
  for (auto _ : state) fixture.round_trip(fixture.call);
}

void BM_GetAchats_OnTheBooksWorker(benchmark::State& state) {
  Fixture fixture(bridge::RuntimeConfig::CommandThread::books_worker);
  for (auto _ : state) fixture.round_trip(fixture.call);
}

}  // namespace

BENCHMARK(BM_BareEcho)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetAchats_OnTheCallingThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetAchats_OnTheBooksWorker)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
