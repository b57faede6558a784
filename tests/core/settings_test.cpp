// The compiled-in settings, the package information, the icon and the web
// view data folder.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "core/data_directory.h"
#include "app/icon.h"

namespace core {
namespace {

// The values are pinned exactly as make_app_settings builds them.
TEST(AppSettings, HoldTheProductAndItsWindow) {
  auto settings = make_app_settings();
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(settings->identity.product_name, "Tamarel");
  EXPECT_EQ(core::to_string(settings->identity.version), "1.0.1");
  EXPECT_EQ(settings->identity.identifier, "com.tamarel");
  ASSERT_EQ(settings->windows.size(), 1u);
  const WindowSettings& w = settings->windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Tamarel");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1200, 800));
  EXPECT_EQ(w.min_width, 800);
  EXPECT_EQ(w.min_height, 600);
  // Neither a maximum width nor a maximum height is set.
  EXPECT_FALSE(w.max_width || w.max_height);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.decorations && w.visible);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.skip_taskbar || w.transparent);
  EXPECT_EQ(settings->page.origin, "core://localhost");
  EXPECT_EQ(settings->page.dev_url.port, 1420);
  EXPECT_FALSE(settings->protections.csp);
}

TEST(AppSettings, PointTheUpdaterAtTheDeploymentHost) {
  auto settings = make_app_settings();
  ASSERT_TRUE(settings);
  const UpdateSettings& u = settings->updates;
  EXPECT_TRUE(u.active);
  EXPECT_TRUE(u.dialog);
  ASSERT_EQ(u.endpoints.size(), 1u);
  EXPECT_EQ(u.endpoints[0].scheme, "https");
  // The host is only required to be non-empty.
  EXPECT_FALSE(u.endpoints[0].host.empty());
  EXPECT_EQ(u.endpoints[0].path, "/updates/latest.json");
  EXPECT_EQ(u.windows_install_mode, "passive");
  EXPECT_TRUE(u.installer_args.empty());
}

// The self-update's test copies take their manifest URL from this variable;
// the shipped values must never listen to it.
TEST(AppSettings, IgnoreTheTestCopiesManifestVariable) {
  ::setenv("TAMAREL_TEST_MANIFEST_URL", "https://127.0.0.1:9/elsewhere.json", 1);
  // The variable is unset before any ASSERT can return early, so it never stays set for later
  // tests.
  auto settings = make_app_settings();
  ::unsetenv("TAMAREL_TEST_MANIFEST_URL");
  ASSERT_TRUE(settings) << settings.error();
  ASSERT_EQ(settings->updates.endpoints.size(), 1u);
  // The manifest host must not come from the variable.
  EXPECT_NE(settings->updates.endpoints[0].host, "127.0.0.1");
  EXPECT_EQ(settings->updates.endpoints[0].path, "/updates/latest.json");
}

TEST(AppSettings, OpenScopeAcceptsOnlyWebMailAndPhoneTargets) {
  auto settings = make_app_settings();
  ASSERT_TRUE(settings);
  const std::pair<const char*, bool> cases[] = {
      {"https://ab", true},       {"http://example.com/x", true}, {"mailto:a@b", true},
      {"tel:12", true},           {"https://", false},            {"https://a", false},
      {"file:///etc/passwd", false}, {"ftp://host/file", false},  {"mailto:", false},
      {"tel:1", false},           {"javascript:alert(1)", false}, {" https://ab", false},
  };
  for (const auto& [target, accepted] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(std::regex_search(target, settings->services.open_scope), accepted);
  }
  std::vector<std::string> modules;
  for (const auto& service : settings->services.services) modules.push_back(service.module);
  // The order of the services is part of what is checked.
  EXPECT_EQ(modules, (std::vector<std::string>{"Event", "App", "Window", "Shell", "Dialog", "Notification"}));
}

TEST(PackageInfo, CarriesNameVersionAuthorsAndDescription) {
  auto package = make_package_info();
  ASSERT_TRUE(package);
  EXPECT_EQ(package->product_name, "Tamarel");
  EXPECT_EQ(package->version.major, 1u);
  EXPECT_EQ(package->version.minor, 0u);
  EXPECT_EQ(package->version.patch, 1u);
  EXPECT_EQ(package->authors, "vous");
  EXPECT_EQ(package->description, "Application de gestion d'achat, stock et comptabilité OHADA");
}

// A parsed URL keeps an explicit port, here 8443.
TEST(Url, RejectsAddressesWithoutSchemeOrHost) {
  EXPECT_FALSE(parse_url("updates/latest.json"));
  EXPECT_FALSE(parse_url("https://"));
  auto url = parse_url("https://updates.example.com:8443/updates/latest.json");
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url->host, "updates.example.com");
  EXPECT_EQ(url->port, 8443);
}

TEST(WindowIcon, Is32PixelsSquareRgbaWithTransparentCorners) {
  const shell::Icon icon = app::draw_app_icon(32);
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  // 32 × 32 pixels × 4 bytes = 4096.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.rgba[3], 0);                       // top-left corner: transparent
  // Row 16, column 16: (16 × 32 + 16) × 4 + 3 = 2115, the alpha byte of the centre pixel.
  EXPECT_EQ(icon.rgba[(16 * 32 + 16) * 4 + 3], 255);  // centre: opaque
}

TEST(WebViewDataDirectory, FollowsTheXdgDataHome) {
  using Env = std::map<std::string, std::string>;
  // XDG_DATA_HOME counts only when it is an absolute path. Otherwise HOME/.local/share is used,
  // and with neither variable there is no folder.
  const std::pair<Env, std::optional<std::string>> cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}, "/data/com.tamarel"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.tamarel"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/com.tamarel"},
      {{}, std::nullopt},
  };
  for (const auto& [env, expected] : cases) {
    // The lookup reads the case's map instead of the real environment, so each case is independent
    // of the machine running the test.
    auto lookup = [&env](const char* name) -> const char* {
      auto found = env.find(name);
      return found == env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(web_view_data_directory("com.tamarel", lookup), expected);
  }
}

}  // namespace
}  // namespace core
