// ZIP archives for the updater's tests, made with libzip.
#pragma once

#include <string>
#include <vector>

namespace update_test {

struct ZipEntry {
  std::string name;
  std::string content;
  bool symlink = false;  // a Unix symbolic link whose target is `content`
};

// The bytes of a ZIP archive holding `entries` in order.
std::string make_zip(const std::vector<ZipEntry>& entries);

}  // namespace update_test
