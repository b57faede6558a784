// The compiled-in settings record and the package information.
//
// Everything that configures the application is fixed when the program is
// built: nothing is read at run time. The record is built once at start-up
// (the version, the URLs and the open scope are parsed then) and is read-only
// afterwards.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/semver.h"
#include "core/url.h"

namespace core {

struct Identity {
  std::string product_name;     // "Tamarel"
  SemVer version;      // 1.0.1
  std::string identifier;       // "com.tamarel": names the web view data folder
};

struct WindowSettings {
  std::string label;  // "main"
  std::string page;   // "index.html", inside the embedded page files
  std::string title;
  int width = 0, height = 0;  // inner size at creation, logical pixels
  std::optional<int> min_width, min_height, max_width, max_height;
  std::optional<int> x, y;  // none: the system places the window
  bool center = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false, maximized = false, visible = true, focus = true;
  bool decorations = true, transparent = false, always_on_top = false;
  bool content_protected = false, skip_taskbar = false;
  std::optional<std::string> theme;  // none: follow the system
  bool file_drop_enabled = true;
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_args;
};

struct PageSource {
  std::string dist_dir;       // "../dist": collected when the program is built
  Url dev_url;                // http://localhost:1420/, development builds only
  bool use_https_scheme = false;
  bool with_global_api = false;  // the full page-side library stays out
  bool isolation = false;
  std::string origin;         // "core://localhost" on this platform
};

struct PageProtections {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  std::vector<std::string> remote_domains;  // none may use the bridge
};

// One built-in page service and the operations the settings permit.
struct ServicePermission {
  std::string module;                  // "Event", "App", ...
  std::vector<std::string> permitted;  // operation groups, as plain names
};

struct PageServices {
  std::vector<ServicePermission> services;  // exactly six
  std::string open_scope_source;            // regular expression of "Shell" open
  std::regex open_scope;                    // the same, compiled once
};

struct UpdateSettings {
  bool active = false;   // update checks on
  bool dialog = false;   // the built-in prompt
  std::vector<Url> endpoints;
  std::string pubkey;    // minisign public key text (deployment value)
  std::string windows_install_mode;  // "passive"
  std::vector<std::string> installer_args;
  std::optional<std::string> ca_file;  // update server's CA; none: the system's store
};

struct PackagingInfo {
  std::vector<std::string> icon_files;
  std::string webview_install_mode;  // "downloadBootstrapper", silent
  bool webview_install_silent = true;
  // The executable's icon images, square sizes in resource order.
  std::vector<int> executable_icon_sizes;
};

struct AppSettings {
  Identity identity;
  std::vector<WindowSettings> windows;
  PageSource page;
  PageProtections protections;
  PageServices services;
  UpdateSettings updates;
  PackagingInfo packaging;
};

struct PackageInfo {
  std::string product_name;  // "Tamarel"
  SemVer version;   // parsed from "1.0.1"
  std::string authors;       // "vous"
  std::string description;
};

// Builds the settings record from the compiled-in values, the update
// settings from this executable's deployment values (core/deployment.h).
// Fails only when a value does not parse (a version, a URL, the open scope),
// which the shipped values never do; the text names the value.
Result<AppSettings> make_app_settings();

// Builds the package information; fails only if the version text does not parse.
Result<PackageInfo> make_package_info();

}  // namespace core
