// What a hostile or broken update server can make the updater do: bodies
// that never end, sizes that lie, a redirect down to plain HTTP, and a
// failure nobody expected. Each ends in an "ERROR" status with a text, with
// the memory held bounded.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>

#include "tests/update/support/update_fixture.h"
#include "update/http_client.h"
#include "update/package_download.h"
#include "update/update_check.h"
#include "update/update_machinery.h"

namespace {

using update_test::UpdateFixture;

constexpr std::size_t kPiece = 64 * 1024;

// Serves `fill` bytes in pieces without end (chunked), counting what it sent;
// it stops by itself after `give_up` bytes so a test that fails still ends.
void serve_endless(update_test::TlsServer& server, const std::string& at, std::atomic<std::uint64_t>& sent,
                   std::uint64_t give_up, char fill) {
  server.route(at, [&sent, give_up, fill](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&sent, give_up, fill](std::size_t, httplib::DataSink& sink) {
      if (sent >= give_up) {
        sink.done();
        return true;
      }
      const std::string piece(kPiece, fill);
      sent += piece.size();
      return sink.write(piece.data(), piece.size());
    });
  });
}

// Announces `announced` bytes but sends only a few, then closes.
void serve_lying_length(update_test::TlsServer& server, const std::string& at, std::uint64_t announced) {
  server.route(at, [announced](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(announced, "application/octet-stream",
                             [](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write("MZ", 2);
                               return false;  // the connection ends here
                             });
  });
}

class TransferLimits : public UpdateFixture {
 protected:
  void page_checks() {
    update::start_update_machinery(settings, host, launcher);
    host.page_emits("core://update");
    host.wait_idle();
  }
  void page_installs() {
    host.page_emits("core://update-install");
    host.wait_idle();
  }
};

TEST_F(TransferLimits, EndlessManifestIsRefusedAtItsLimit) {
  std::atomic<std::uint64_t> sent{0};
  serve_endless(server(), path("/latest.json"), sent, 64 * 1024 * 1024, ' ');
  page_checks();
  EXPECT_EQ(host.timeline(), (std::vector<std::string>{"ERROR: Network error: the update manifest is larger than " +
                                                        std::to_string(update::kManifestLimit) + " bytes"}));
  // Stopped at the limit, not at the server's end (what TLS and the socket
  // buffers hold in flight aside).
  EXPECT_LT(sent.load(), 8u * 1024 * 1024);
}

TEST_F(TransferLimits, ManifestAnnouncingMoreThanTheLimitIsRefusedBeforeItsBody) {
  serve_lying_length(server(), path("/latest.json"), std::uint64_t{1} << 40);
  page_checks();
  EXPECT_EQ(host.timeline(), (std::vector<std::string>{"ERROR: Network error: the update manifest is larger than " +
                                                        std::to_string(update::kManifestLimit) + " bytes"}));
}

TEST_F(TransferLimits, PackagePastItsLimitEndsTheDownload) {
  std::atomic<std::uint64_t> sent{0};
  serve_endless(server(), path("/endless.exe"), sent, 64 * 1024 * 1024, 'x');
  serve_lying_length(server(), path("/liar.exe"), std::uint64_t{1} << 40);
  const std::uint64_t limit = 2 * 1024 * 1024;
  const std::string error = "Network error: the update package is larger than " + std::to_string(limit) + " bytes";
  for (const char* file : {"/endless.exe", "/liar.exe"}) {
    auto package = update::download_package(server().url(path(file)), settings, host, limit);
    ASSERT_FALSE(package) << file;
    EXPECT_EQ(package.error(), error) << file;
  }
  // The server counts what the loopback's socket buffers took in before the
  // download was cut, several MiB once the kernel has grown them (8.3 MiB
  // seen on a loaded machine); the endless body must still stop far short
  // of its 64 MiB.
  EXPECT_LT(sent.load(), 16u * 1024 * 1024);
  std::uint64_t progressed = 0;
  for (auto& e : host.emitted()) progressed += e.payload["chunkLength"].get<std::uint64_t>();
  EXPECT_LE(progressed, limit);
}

TEST_F(TransferLimits, RedirectFromHttpsDownToHttpIsNotFollowed) {
  // A plain HTTP server that would offer a newer version and a package.
  httplib::Server plain;
  const int port = plain.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { plain.listen_after_bind(); });
  while (!plain.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string http = "http://127.0.0.1:" + std::to_string(port);
  plain.Get("/latest.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(manifest("1.0.2", path("/pkg.exe"), "sig"), "application/json");
  });
  plain.Get("/pkg.exe", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("MZ", "application/octet-stream");
  });
  server().route(path("/latest.json"),
                 [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(http + "/latest.json"); });
  page_checks();
  EXPECT_EQ(host.timeline(),
            (std::vector<std::string>{"ERROR: Could not fetch a valid release JSON from the remote"}));

  // The package's address the same way.
  server().route(path("/pkg.exe"),
                 [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(http + "/pkg.exe"); });
  auto package = update::download_package(server().url(path("/pkg.exe")), settings, host);
  ASSERT_FALSE(package);
  EXPECT_NE(package.error().find("http"), std::string::npos) << package.error();
  plain.stop();
  thread.join();
}

TEST_F(TransferLimits, ExceptionInsideTheReaderNeverCrossesTheHttpClient) {
  server().serve(path("/small"), 200, "some body");
  update::HttpGet request{server().url(path("/small")), {}, 5, settings.ca_file};
  for (const bool in_head : {true, false}) {
    Result<update::ResponseHead> outcome = Error{"not run"};
    EXPECT_NO_THROW(outcome = update::http_get(
                        request,
                        [&](const update::ResponseHead&) {
                          if (in_head) throw std::bad_alloc();
                          return update::BodyDecision::read;
                        },
                        [](std::string_view) -> update::BodyDecision { throw std::bad_alloc(); }));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "unexpected failure while reading the response: std::bad_alloc");
  }
}

TEST_F(TransferLimits, UnexpectedFailureOfATaskEndsInError) {
  std::string package = "MZ" + std::string(1000, 'a');
  server().serve(path("/pkg.exe"), 200, package, "application/octet-stream");
  server().serve(path("/latest.json"), 200, manifest("1.0.2", path("/pkg.exe"), keys().signature_base64(package)));
  launcher.on_start = [](const std::string&) { throw std::runtime_error("the launcher broke"); };
  page_checks();
  page_installs();
  const auto timeline = host.timeline();
  ASSERT_FALSE(timeline.empty());
  EXPECT_EQ(timeline.back(), "ERROR: unexpected failure: the launcher broke");
}

}  // namespace
