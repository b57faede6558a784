/*
 * Serves the updater's host interface by forwarding each call: events to the bridge runtime, the
 * yes/no box and exit to the platform, and tasks to the worker pool. It keeps no state beyond
 * those three references. `updater_settings` turns the application's settings into the updater's
 * options and falls back to fixed paths where the system gives no answer.
 */
#include "app/update_host.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

void UpdateHost::emit(const std::string& event, const Json& payload) { runtime_.emit_all(event, payload); }

std::uint32_t UpdateHost::listen(const std::string& event, std::function<void(std::optional<std::string>)> handler) {
  return runtime_.listen(event, std::move(handler));
}

std::uint32_t UpdateHost::listen_once(const std::string& event,
                                      std::function<void(std::optional<std::string>)> handler) {
  return runtime_.listen_once(event, std::move(handler));
}

bool UpdateHost::ask_yes_no(const std::string& title, const std::string& message) {
  return platform_.ask_yes_no(title, message);
}

void UpdateHost::spawn(std::function<void()> task) { workers_.submit(std::move(task)); }

void UpdateHost::exit(int status) {
  platform_.exit(status);
  // Keeps the [[noreturn]] promise even if the platform's exit were to return.
  std::abort();  // unreachable: the platform ends the process
}

update::UpdaterSettings updater_settings(const core::AppSettings& settings, const std::vector<std::string>& args) {
  update::UpdaterSettings out;
  out.enabled = settings.updates.active;
  out.prompt = settings.updates.dialog;
  for (const core::Url& url : settings.updates.endpoints) out.manifest_urls.push_back(url.text);
  out.public_key = settings.updates.pubkey;
  // Any other text, an empty one included, gives passive.
  out.installer_mode = settings.updates.windows_install_mode == "quiet"     ? update::InstallerMode::quiet
                       : settings.updates.windows_install_mode == "basicUi" ? update::InstallerMode::basic_ui
                                                                            : update::InstallerMode::passive;
  out.installer_args = settings.updates.installer_args;
  out.ca_file = settings.updates.ca_file;
  out.current_version = core::to_string(settings.identity.version);
  out.product_name = settings.identity.product_name;
  out.executable_name = "tamarel";
  out.current_args = args;
  // Read now: once dpkg has replaced the file, the link names a deleted one.
  std::error_code self_error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", self_error);
  // When the link cannot be read, the installed path is used instead.
  out.restart_program = self_error ? "/usr/bin/tamarel" : self.string();
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  // When no temporary folder can be found, /tmp is used.
  out.temp_folder = error ? "/tmp" : temp.string();
  return out;
}

}  // namespace app
