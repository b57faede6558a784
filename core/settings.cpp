/*
 * Builds the settings record and the package information from constants fixed at build time. Each
 * private builder fills one part of AppSettings, and make_app_settings calls them in order,
 * returning the first failure's text unchanged. The values that are parsed are the version, the
 * development URL, the update manifest URL and the open scope. The update part does not use the
 * constants here: it takes the executable's deployment values (manifest address, public key,
 * prompt flag, CA file).
 */
#include "core/settings.h"

#include "core/deployment.h"

namespace core {

namespace {

#ifndef TAMAREL_VERSION
#error "TAMAREL_VERSION must be defined by the build"
#endif

constexpr const char* kProductName = "Tamarel";
// Parsed again at each call of make_app_settings and make_package_info, so a version text that is
// not strict semver makes both fail.
constexpr const char* kVersion = TAMAREL_VERSION;
constexpr const char* kOpenScope = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

WindowSettings main_window() {
  WindowSettings w;
  w.label = "main";
  w.page = "index.html";
  w.title = kProductName;
  w.width = 1200;
  w.height = 800;
  w.min_width = 800;
  w.min_height = 600;
  return w;  // every flag keeps its declared default
}

std::vector<ServicePermission> page_services() {
  return {
      {"Event", {"listen", "emit", "unlisten"}},
      {"App", {"getAppName", "getAppVersion", "getShellVersion"}},
      {"Window", {"queries"}},
      {"Shell", {"open"}},
      {"Dialog", {"ask"}},
      {"Notification", {"requestPermission", "isPermissionGranted"}},
  };
}

Result<PageServices> make_page_services() {
  PageServices services;
  services.services = page_services();
  // std::regex cannot give back its pattern, so the source text is kept beside the compiled form.
  services.open_scope_source = kOpenScope;
  // A bad pattern makes the std::regex constructor throw regex_error; catching it here turns that
  // into a Result error carrying the library's message.
  try {
    services.open_scope = std::regex(kOpenScope);
  } catch (const std::regex_error& e) {
    return make_error(std::string("invalid open scope: ") + e.what());
  }
  return services;
}

Result<UpdateSettings> make_update_settings() {
  UpdateSettings updates;
  Deployment values = deployment();
  // Update checks are always on, with exactly one endpoint: the deployment's manifest URL, which
  // must parse.
  updates.active = true;
  updates.dialog = values.built_in_prompt;
  auto endpoint = parse_url(values.manifest_url);
  if (!endpoint) return make_error(endpoint.error());
  updates.endpoints.push_back(std::move(*endpoint));
  updates.pubkey = std::move(values.public_key);
  updates.windows_install_mode = "passive";
  updates.ca_file = std::move(values.ca_file);
  return updates;
}

PackagingInfo packaging() {
  PackagingInfo p;
  p.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                  "icons/icon.ico"};
  p.webview_install_mode = "downloadBootstrapper";
  p.webview_install_silent = true;
  // Listed in resource order, not sorted by size.
  p.executable_icon_sizes = {32, 16, 24, 48, 64, 256};
  return p;
}

}  // namespace

Result<AppSettings> make_app_settings() {
  AppSettings s;
  // The version is parsed first, so a bad version fails before any other value is parsed.
  auto version = core::parse_semver(kVersion);
  if (!version) return make_error(version.error());
  s.identity = Identity{kProductName, std::move(*version), "com.tamarel"};
  s.windows.push_back(main_window());

  auto dev_url = parse_url("http://localhost:1420/");
  if (!dev_url) return make_error(dev_url.error());
  s.page.dist_dir = "../dist";
  s.page.dev_url = std::move(*dev_url);
  s.page.origin = "core://localhost";

  auto services = make_page_services();
  if (!services) return make_error(services.error());
  s.services = std::move(*services);

  auto updates = make_update_settings();
  if (!updates) return make_error(updates.error());
  s.updates = std::move(*updates);
  s.packaging = packaging();
  return s;
}

Result<PackageInfo> make_package_info() {
  auto version = core::parse_semver(kVersion);
  if (!version) return make_error(version.error());
  return PackageInfo{kProductName, std::move(*version), "vous",
                     "Application de gestion d'achat, stock et comptabilité OHADA"};
}

}  // namespace core
