#include "update/manifest_url.h"

namespace update {
namespace {

// Replaces all occurrences; the replacement text is never searched again, so a
// value that itself looks like a placeholder stays as it is.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::string fill_manifest_url(std::string url, const std::string& current_version,
                              const std::string& target, const std::string& arch) {
  replace_all(url, "{{current_version}}", current_version);
  replace_all(url, "{{target}}", target);
  replace_all(url, "{{arch}}", arch);
  return url;
}

}  // namespace update
