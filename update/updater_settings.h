// The self-update options, as the start-up code hands them to the updater.
//
// Plain data, read-only once the updater has started. The shipped values come
// from the application's compiled-in settings; tests build their own (a
// loopback manifest URL, a test key, a CA file for the test server).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace update {

// How much the Windows installer shows while it runs.
enum class InstallerMode { basic_ui, quiet, passive };

// What a verified package must be and how it is installed: a Windows
// installer (ZIP, bare executable or MSI) started through the launcher, or a
// Debian package installed by dpkg with the system's privilege prompt.
enum class PackageKind { windows_installer, debian };

#if defined(__linux__)
inline constexpr PackageKind kDefaultPackageKind = PackageKind::debian;
#else
inline constexpr PackageKind kDefaultPackageKind = PackageKind::windows_installer;
#endif

#if defined(_WIN32)
inline constexpr const char* kDefaultTarget = "windows";
#else
inline constexpr const char* kDefaultTarget = "linux";
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
inline constexpr const char* kDefaultArch = "aarch64";
#elif defined(__arm__) || defined(_M_ARM)
inline constexpr const char* kDefaultArch = "arm";
#elif defined(__i386__) || defined(_M_IX86)
inline constexpr const char* kDefaultArch = "x86";
#else
inline constexpr const char* kDefaultArch = "x86_64";
#endif

struct UpdaterSettings {
  bool enabled = true;   // update checks on
  bool prompt = true;    // the built-in prompt flow instead of the page-driven one
  std::vector<std::string> manifest_urls;  // may hold {{current_version}}, {{target}}, {{arch}}
  std::string public_key;                  // Base64 of the minisign public key file's text
  InstallerMode installer_mode = InstallerMode::passive;
  std::vector<std::string> installer_args;  // extra installer arguments
  std::string current_version = "1.0.1";
  std::string product_name = "Tamarel";
  // The name a release signs its packages for (the first word of their
  // trusted comment) and the Debian package's name.
  std::string package_name = "tamarel";
  std::string target = kDefaultTarget;
  std::string arch = kDefaultArch;
  // The manifest's "platforms" member to use: target + "-" + arch, or the
  // target alone when a program sets its own target text.
  std::string platform_key = std::string(kDefaultTarget) + "-" + kDefaultArch;
  std::string executable_name = "tamarel.exe";  // the running executable's file name
  std::vector<std::string> current_args;        // start arguments, without the program path
  std::string temp_folder;                      // the user's temporary folder
  PackageKind package_kind = kDefaultPackageKind;
  // Debian: the command that runs the package manager as root; "/usr/bin/dpkg",
  // "-i" and the package file follow it. Exit 126 or 127 means the user
  // cancelled the prompt or could not be authorised.
  std::vector<std::string> privilege_command = {"pkexec"};
  // Debian: the program started again, with current_args, once the package
  // is installed (the running executable's path).
  std::string restart_program;
  // A CA bundle for the update server's certificate; none: the system's store.
  std::optional<std::string> ca_file;
};

}  // namespace update
