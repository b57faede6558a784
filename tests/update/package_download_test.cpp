// Downloading the package: progress events, statuses and their order, and
// the server's refusals.
#include <gtest/gtest.h>

#include <httplib.h>

#include <numeric>

#include "tests/update/support/deb_maker.h"
#include "tests/update/support/update_fixture.h"
#include "update/http_client.h"
#include "update/system_launcher.h"
#include "update/update_machinery.h"

namespace {

using update_test::UpdateFixture;

// A bare executable: the smallest package that reaches the launcher.
std::string installer_bytes(std::size_t size) {
  // Each byte cycles through the lowercase alphabet by its index (byte 27 is 'b', since 27 % 26 =
  // 1), so the content is not a block of zeros. The first two bytes are then set to "MZ", the
  // opening of a Windows executable.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  return bytes;
}

// Adds two things to UpdateFixture: the two-step page flow, and a filter that pulls out the
// progress payloads. It works on the fixture's shared `settings`, `host`, `launcher`, `server()`
// and `temp`.
class PackageDownload : public UpdateFixture {
 protected:
  // Page-driven flow: check, then the page's install request.
  void check_and_install(update::Launcher& with) {
    // wait_idle joins every task spawned so far. So the install request is sent only after the
    // check has finished and its events are recorded, and the second wait lets the download and
    // launch finish before the test reads anything.
    update::start_update_machinery(settings, host, with);
    host.page_emits("core://update");
    host.wait_idle();
    host.page_emits("core://update-install");
    host.wait_idle();
  }
  // Payloads of the download-progress events, in the order they were emitted. The tests read
  // `contentLength` and `chunkLength` from each one.
  std::vector<Json> progress() {
    std::vector<Json> out;
    for (auto& e : host.emitted())
      if (e.event == "core://update-download-progress") out.push_back(e.payload);
    return out;
  }
};

// The manifest points at a route the server never serves, so the download gets a 404. The timeline
// shows the error comes right after PENDING with no PROGRESS in between, and no partial file is
// left in the temporary folder.
TEST_F(PackageDownload, RefusedPackageIsANetworkErrorAfterPendingAndBeforeAnyProgress) {
  server().serve(path("/latest.json"), 200, manifest("1.0.2", path("/absent.exe"), "sig"));
  check_and_install(launcher);
  EXPECT_EQ(host.timeline(),
            (std::vector<std::string>{
                "core://update-available", "PENDING",
                "ERROR: Network error: Download request failed with status: 404 Not Found"}));
  EXPECT_TRUE(temp.contents().empty());
}

// The package goes out in 7000-byte pieces with no Content-Length, for example 42 full pieces plus
// one of 6000 to make 300000 bytes. However the client splits its progress events, each one must
// have a null `contentLength`, and the `chunkLength` values must add up to exactly 300000.
TEST_F(PackageDownload, PiecesWithoutContentLengthAddUpToThePackage) {
  std::string package = installer_bytes(300000);
  server().serve_chunked(path("/pkg.exe"), package, 7000);
  server().serve(path("/latest.json"), 200,
                 manifest("1.0.2", path("/pkg.exe"), keys().signature_base64(package)));
  check_and_install(launcher);
  auto pieces = progress();
  ASSERT_FALSE(pieces.empty());
  std::uint64_t total = 0;
  for (auto& p : pieces) {
    EXPECT_TRUE(p["contentLength"].is_null());
    total += p["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(total, package.size());
  EXPECT_EQ(host.exit_status(), 0);  // verified, installer started, process ended
}

// Runs the real system launcher instead of the recorder. The timeline collapses repeated progress
// events into one PROGRESS, so only the order is checked here. No exit status is recorded because
// the installer failed and the process never exits. The headers the server saw on the package
// request show what Accept and User-Agent the download sends.
TEST_F(PackageDownload, AnnouncedSizeAndStatusOrderUpToTheInstallerError) {
  // A Debian package whose installation fails: the privilege command is
  // /bin/false, run by the real launcher.
  std::string package = update_test::make_deb("tamarel", "1.0.2", {{"/usr/lib/tamarel/p", installer_bytes(200000)}});
  settings.package_kind = update::PackageKind::debian;
  settings.privilege_command = {"/bin/false"};
  server().serve(path("/pkg.exe"), 200, package, "application/octet-stream");
  server().serve(path("/latest.json"), 200,
                 manifest("1.0.2", path("/pkg.exe"), keys().signature_base64(package)));
  auto system_launcher = update::make_system_launcher();
  check_and_install(*system_launcher);
  EXPECT_EQ(host.timeline(),
            (std::vector<std::string>{
                "core://update-available", "PENDING", "PROGRESS", "DOWNLOADED",
                "ERROR: L'installation du paquet a échoué (dpkg a terminé avec le code 1)."}));
  for (auto& p : progress()) EXPECT_EQ(p["contentLength"], package.size());
  EXPECT_FALSE(host.exit_status());
  auto headers = server().last_headers(path("/pkg.exe"));
  EXPECT_EQ(headers.find("accept")->second, "application/octet-stream");
  EXPECT_EQ(headers.find("user-agent")->second, "core/updater");
}

// The answer is queued before start. With `prompt` set, the machinery downloads without any page
// event, so the timeline has no update-available and no PENDING. The launcher must be called
// exactly once.
TEST_F(PackageDownload, PromptedInstallationSendsNoPending) {
  settings.prompt = true;
  std::string package = installer_bytes(1000);
  server().serve(path("/pkg.exe"), 200, package, "application/octet-stream");
  server().serve(path("/latest.json"), 200,
                 manifest("1.0.2", path("/pkg.exe"), keys().signature_base64(package)));
  host.answer(true);
  update::start_update_machinery(settings, host, launcher);
  host.wait_idle();
  EXPECT_EQ(host.timeline(), (std::vector<std::string>{"PROGRESS", "DOWNLOADED"}));
  EXPECT_EQ(host.exit_status(), 0);
  ASSERT_EQ(launcher.calls().size(), 1u);
}

// Builds a chain where /hop1 redirects to /pkg.exe and each /hopN redirects to /hop(N-1). A
// manifest naming /hopN therefore costs N redirects before the package. The URL is captured by
// value because each handler is called long after the loop ends.
TEST_F(PackageDownload, FollowsAtMostFiveRedirects) {
  std::string package = installer_bytes(1000);
  server().serve(path("/pkg.exe"), 200, package, "application/octet-stream");
  for (int i = 1; i <= 6; ++i) {
    std::string target = i == 1 ? path("/pkg.exe") : path("/hop" + std::to_string(i - 1));
    std::string url = server().url(target);
    server().route(path("/hop" + std::to_string(i)),
                   [url](const httplib::Request&, httplib::Response& res) { res.set_redirect(url); });
  }
  const std::pair<int, std::string> rows[] = {
      {5, ""},  // five hops arrive
      {6, "ERROR: Number of redirects hit maximum amount: Maximum (5) redirects followed"},
  };
  // Each row uses its own RecordingHost so the timelines do not mix. The launcher and the server
  // routes are shared, and only the manifest is replaced per row.
  for (auto& [hops, error] : rows) {
    update_test::RecordingHost fresh;
    server().serve(path("/latest.json"), 200,
                   manifest("1.0.2", path("/hop" + std::to_string(hops)),
                            keys().signature_base64(package)));
    update::start_update_machinery(settings, fresh, launcher);
    fresh.page_emits("core://update");
    fresh.wait_idle();
    fresh.page_emits("core://update-install");
    fresh.wait_idle();
    if (error.empty()) {
      EXPECT_EQ(fresh.exit_status(), 0) << hops;
    } else {
      EXPECT_EQ(fresh.timeline().back(), error) << hops;
    }
  }
}

// Only an optional single '+' followed by digits whose value fits in 64 bits is accepted.
// UINT64_MAX (18446744073709551615) is accepted and one more is refused, as are signs, blanks,
// letters and the empty text.
TEST(ContentLength, OnlyADecimalThatFitsIsASize) {
  const std::pair<const char*, std::optional<std::uint64_t>> rows[] = {
      {"0", 0},
      {"1234", 1234},
      {"+1234", 1234},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"++1", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (auto& [text, size] : rows) EXPECT_EQ(update::parse_content_length(text), size) << text;
}

}  // namespace
