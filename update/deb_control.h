// The name and version a Debian package's own control file gives, as dpkg
// will install them.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace update {

// The reader: dpkg-deb, which every Debian system has and which reads the
// control member exactly as dpkg -i will.
inline constexpr const char* kDpkgDebProgram = "/usr/bin/dpkg-deb";

struct DebIdentity {
  std::string package;  // "Package:"
  std::string version;  // "Version:"
};

// Runs `dpkg-deb --field <file> Package Version` (no shell, output read
// through a pipe). Fails with deb_unreadable_error when dpkg-deb cannot
// start, ends with another code than 0, or gives no Package or Version.
Result<DebIdentity> read_deb_identity(const std::filesystem::path& file);

}  // namespace update
