// Benchmarks of the core, each beside its baseline in the same run:
// - serving each embedded page file (Brotli decompression included) beside a
//   plain copy of the same bytes;
// - the time from process start to the page's first paint, for Tamarel
//   beside a bare WebKitGTK window showing the same page (bare_webview).
//
// First paint is observed the same way for both programs, from outside: the
// window's pixels at a few points are read through X until they equal those
// of the settled page (sampled once before timing). Both run on a private
// Xvfb with fresh working and data folders each time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/embedded_files.h"
#include "core/page_files.h"
#include "app/page_request.h"
#include "tests/process/child_process.h"
#include "tests/process/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using process_testing::Child;

// --- Serving the embedded files -------------------------------------------

void serve_file(benchmark::State& state, const core::EmbeddedFiles& files, std::string key) {
  const std::string url = "core://localhost" + key;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto response = app::serve_page_request(files, url);
    bytes = response->body.size();
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void copy_file(benchmark::State& state, std::string bytes) {
  for (auto _ : state) {
    std::string copy = bytes;
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// --- First paint --------------------------------------------------------------

// Points of a 1200x800 window: the sidebar, the header, the content.
constexpr std::array<std::pair<int, int>, 4> kProbes = {{{20, 400}, {600, 30}, {400, 300}, {1000, 700}}};
using Pixels = std::array<unsigned long, kProbes.size()>;

struct DisplayClose {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// A window can vanish or be half-mapped while it is read; Xlib's default
// handler would end the benchmark for that.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The pixels at the probe points of the viewable top-level window titled
// "Tamarel"; nothing while there is no such window.
std::optional<Pixels> sample(Display* display) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::optional<Pixels> pixels;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !pixels; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(display, children[i], &name) && name && std::string(name) == "Tamarel" &&
        XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width >= 1200) {
      Pixels p{};
      bool read_all = true;
      for (std::size_t k = 0; k < kProbes.size() && read_all; ++k) {
        XImage* image = XGetImage(display, children[i], kProbes[k].first, kProbes[k].second, 1, 1, AllPlanes, ZPixmap);
        read_all = image != nullptr;
        if (image) {
          p[k] = XGetPixel(image, 0, 0);
          XDestroyImage(image);
        }
      }
      if (read_all) pixels = p;
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return pixels;
}

std::map<std::string, std::string> fresh_environment(const fs::path& root, const std::string& display) {
  return {{"PATH", "/usr/bin:/bin"},
          {"HOME", (root / "home").string()},
          {"XDG_DATA_HOME", (root / "data").string()},
          {"XDG_CACHE_HOME", (root / "cache").string()},
          {"XDG_RUNTIME_DIR", root.string()},
          {"DISPLAY", display}};
}

// Starts `program`, waits until its window shows `settled` (or, with no
// `settled`, for 5 s, then samples it). Returns the seconds from start to the
// first matching sample, and the sample.
std::pair<double, Pixels> time_first_paint(const std::string& program, const std::string& display_name,
                                           const std::optional<Pixels>& settled) {
  const fs::path root = process_testing::make_temp_dir("tamarel-bench");
  fs::create_directories(root / "work");
  XSetErrorHandler(&ignore_x_error);
  std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(display_name.c_str()));
  const auto start = std::chrono::steady_clock::now();
  Child child(program, {}, fresh_environment(root, display_name), root / "work");
  std::optional<Pixels> seen;
  const auto deadline = start + 30s;
  if (!settled) std::this_thread::sleep_for(5s);
  while (std::chrono::steady_clock::now() < deadline) {
    seen = sample(display.get());
    if (seen && (!settled || *seen == *settled)) break;
    std::this_thread::sleep_for(2ms);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove_all(root);
  if (!seen) throw std::runtime_error(program + " showed no window");
  return {seconds, *seen};
}

void first_paint(benchmark::State& state, std::string program, std::string display, Pixels settled) {
  for (auto _ : state) {
    auto [seconds, pixels] = time_first_paint(program, display, settled);
    if (pixels != settled) {
      state.SkipWithError("the page never showed its settled pixels");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const core::EmbeddedFiles files(core::page_file_entries(), core::page_script_digests());
  for (const core::EmbeddedFile& entry : files.entries()) {
    const std::string key(entry.key);
    benchmark::RegisterBenchmark(("serve" + key).c_str(), serve_file, std::cref(files), key);
    benchmark::RegisterBenchmark(("copy" + key).c_str(), copy_file, *files.get(key));
  }

  std::optional<process_testing::Xvfb> xvfb;
  try {
    xvfb.emplace();
    // The settled page, taken from the bare window; Tamarel must show the same.
    const Pixels settled = time_first_paint(BARE_WEBVIEW, xvfb->display(), std::nullopt).second;
    for (const auto& [name, program] : {std::pair{"first_paint/tamarel", TAMAREL_BINARY},
                                        std::pair{"first_paint/bare_webkitgtk", BARE_WEBVIEW}}) {
      benchmark::RegisterBenchmark(name, first_paint, std::string(program), xvfb->display(), settled)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "first-paint benchmarks skipped: %s\n", e.what());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
