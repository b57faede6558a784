// What most updater tests share: one HTTPS server and one key pair for the
// whole suite (making them takes a moment), and per test a temporary folder,
// settings that point at the server, and the recording doubles.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/update/support/minisign_keys.h"
#include "tests/update/support/recording_host.h"
#include "tests/update/support/temp_dir.h"
#include "tests/update/support/tls_server.h"
#include "update/updater_settings.h"

namespace update_test {

class UpdateFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<TlsServer>();
    keys_ = std::make_unique<MinisignKeys>();
  }
  static void TearDownTestSuite() {
    server_.reset();
    keys_.reset();
  }

  void SetUp() override {
    settings.manifest_urls = {server().url(path("/latest.json"))};
    settings.public_key = keys().public_key_base64();
    settings.ca_file = server().ca_file();
    settings.temp_folder = temp.path().string();
    settings.prompt = false;
    settings.target = "linux";
    settings.arch = "x86_64";
    settings.platform_key = "linux-x86_64";
    // Most tests follow a Windows installer; the Debian route's own tests
    // (deb_install_test.cpp) switch to it.
    settings.package_kind = update::PackageKind::windows_installer;
  }

  // A path of this test alone, so tests never see each other's routes.
  std::string path(const std::string& suffix) const {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return "/" + std::string(info->test_suite_name()) + "/" + info->name() + suffix;
  }

  // A manifest offering `version` with a package at `package_path`.
  std::string manifest(const std::string& version, const std::string& package_path,
                       const std::string& signature) const {
    Json m = {{"version", version},
              {"platforms",
               {{"linux-x86_64", {{"url", server().url(package_path)}, {"signature", signature}}}}}};
    return m.dump();
  }

  static TlsServer& server() { return *server_; }
  static MinisignKeys& keys() { return *keys_; }

  TempDir temp;
  update::UpdaterSettings settings;
  RecordingHost host;
  RecordingLauncher launcher;

 private:
  static inline std::unique_ptr<TlsServer> server_;
  static inline std::unique_ptr<MinisignKeys> keys_;
};

}  // namespace update_test
