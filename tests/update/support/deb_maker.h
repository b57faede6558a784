// Debian packages for the updater's tests, built by the real dpkg-deb.
#pragma once

#include <map>
#include <string>

namespace update_test {

// The bytes of a binary package `name` at `version` (architecture "all", no
// maintainer scripts) that installs `files`: absolute path -> content.
std::string make_deb(const std::string& name, const std::string& version,
                     const std::map<std::string, std::string>& files);

}  // namespace update_test
