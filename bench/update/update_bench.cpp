// Downloading and verifying a 100 MB update package, each beside the tool a
// person would use for the same job in the same run: `curl` fetching the same
// URL from the same loopback server, and `minisign -V` checking the same file.
// The figures that matter are the ratios printed at the end, and the peak
// memory the download adds (the package is held whole in memory by design).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "tests/update/support/files.h"
#include "tests/update/support/minisign_keys.h"
#include "tests/update/support/recording_host.h"
#include "tests/update/support/temp_dir.h"
#include "tests/update/support/tls_server.h"
#include "update/base64_text.h"
#include "update/minisign.h"
#include "update/package_download.h"

namespace {

// 104,857,600 bytes. Every benchmark counts this many bytes per iteration, and the download check
// compares the received size against it.
constexpr std::size_t kPackageSize = 100u * 1024 * 1024;

// A host that only counts progress events: the bench measures the updater.
class CountingHost final : public update::Host {
 public:
  // Each progress event the updater emits adds one, and BM_UpdaterDownload reports the count after
  // the iteration.
  void emit(const std::string&, const Json&) override { ++events; }
  // Listening registers nothing and returns id 0, and any yes/no question is answered no.
  std::uint32_t listen(const std::string&, std::function<void(std::optional<std::string>)>) override { return 0; }
  std::uint32_t listen_once(const std::string&, std::function<void(std::optional<std::string>)>) override { return 0; }
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  // Spawned work runs inline on the calling thread, so whatever the updater hands off stays inside
  // the timed region.
  void spawn(std::function<void()> task) override { task(); }
  [[noreturn]] void exit(int status) override { std::exit(status); }
  std::size_t events = 0;
};

// Everything made once: the package, its file, its signature, the server.
struct World {
  // Members are built in declaration order before this body runs, so dir exists when the file path
  // is formed. The bytes come from a fixed formula of the index, so every run serves the same
  // package.
  World() : package(kPackageSize, '\0') {
    for (std::size_t i = 0; i < package.size(); ++i)
      package[i] = static_cast<char>((i * 2654435761u) >> 13);
    file = dir.path() / "package.bin";
    update_test::write_file(file, package);
    signature_text = keys.signature_text(package);
    // minisign -V looks for the signature beside the file under the .minisig suffix, which
    // BM_MinisignVerify relies on.
    update_test::write_file(file.string() + ".minisig", signature_text);
    // The route captures a pointer, not a copy. World lives in a function-local static, and server
    // is declared after package, so the server is destroyed first and the pointer stays valid
    // while it serves.
    const std::string* body = &package;
    server.route("/package.bin", [body](const httplib::Request&, httplib::Response& res) {
      // Each requested slice is written straight from the shared buffer rather than copying the
      // package into the response.
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 sink.write(body->data() + offset, length);
                                 return true;
                               });
    });
    // The updater trusts the test server's own CA; curl is given the same file through --cacert.
    settings.ca_file = server.ca_file();
  }
  update_test::TempDir dir;
  std::string package;
  std::filesystem::path file;
  update_test::MinisignKeys keys;
  std::string signature_text;
  update_test::TlsServer server;
  update::UpdaterSettings settings;
};

World& world() {
  // Built on the first benchmark's call and shared by all four, so making and signing the package
  // happens before any timed loop.
  static World w;
  return w;
}

// Reads a kB figure from /proc/self/status: the first line starting with field, parsed after the
// label (atol skips the spaces). Returns 0 when the file or field is missing, so off Linux the
// peak counter reads 0.
long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

void BM_UpdaterDownload(benchmark::State& state) {
  auto& w = world();
  double added_peak_mib = 0;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak from here
    // VmRSS is the resident size now, and VmHWM below is the peak since the reset above, so their
    // difference is what this download added. For example, 512000 kB before and a 614400 kB peak
    // give 100 MiB.
    long before = status_kib("VmRSS:");
    CountingHost host;
    auto package = update::download_package(w.server.url("/package.bin"), w.settings, host);
    // A failed or short download marks the benchmark skipped instead of timing a partial result.
    if (!package || package->size() != kPackageSize) state.SkipWithError("download failed");
    // Overwritten on each iteration, so the reported figure is the last iteration's.
    added_peak_mib = static_cast<double>(status_kib("VmHWM:") - before) / 1024.0;
    state.counters["progress_events"] = static_cast<double>(host.events);
  }
  state.counters["peak_added_MiB"] = added_peak_mib;
  // Five iterations of 100 MiB each give the bytes-per-second column. All four benchmarks set it
  // the same way, so the columns compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}

void BM_CurlDownload(benchmark::State& state) {
  auto& w = world();
  // -s silences progress, -f turns an HTTP error into a nonzero exit, and -o /dev/null discards
  // the body. Process start-up is part of each timing.
  std::string command = "curl -sf -o /dev/null --cacert " + w.server.ca_file() + " " +
                        w.server.url("/package.bin");
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}

void BM_UpdaterVerify(benchmark::State& state) {
  auto& w = world();
  // Prepared once outside the loop: the updater takes the whole .minisig text and the public key
  // as base64, so only the check over the in-memory package is timed.
  std::string signature = update::encode_base64(w.signature_text);
  std::string key = w.keys.public_key_base64();
  for (auto _ : state)
    if (!update::verify_package_signature(w.package, signature, key)) state.SkipWithError("refused");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}

void BM_MinisignVerify(benchmark::State& state) {
  auto& w = world();
  // -V verifies, -q quiets, -p names the public key file and -m the package file, whose signature
  // is read from beside it. minisign reads the package from disk on each iteration.
  std::string command = "minisign -Vq -p " + w.keys.public_key_file().string() + " -m " +
                        w.file.string() + " >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("minisign refused");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}

// Runs exactly five iterations on wall-clock time. These settings also shape the run names the
// ratio reporter looks up below.
BENCHMARK(BM_UpdaterDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_UpdaterVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MinisignVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Prints each figure as a ratio to its baseline after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Records each run's adjusted real time per iteration, in the run's unit (milliseconds for all
  // four), then prints the usual rows.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The names carry the /iterations:5/real_time suffix the library appends for those settings.
    // Changing the registrations without changing these strings leaves the ratio unprinted.
    print("download: updater / curl", "BM_UpdaterDownload/iterations:5/real_time",
          "BM_CurlDownload/iterations:5/real_time");
    print("verify: updater / minisign -V", "BM_UpdaterVerify/iterations:5/real_time",
          "BM_MinisignVerify/iterations:5/real_time");
  }

 private:
  void print(const char* label, const std::string& ours, const std::string& baseline) {
    // A pair prints only when both sides ran and the baseline is positive, so a filter that runs
    // only one side prints nothing for that pair. For example, 800 ms over 400 ms prints 2.00.
    if (seconds_.count(ours) && seconds_.count(baseline) && seconds_[baseline] > 0)
      std::printf("%s = %.2f\n", label, seconds_[ours] / seconds_[baseline]);
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Parses and removes the library's own command-line flags, such as the benchmark filter.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // This reporter replaces the default console display, so both the table and the ratios come from
  // it.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
