// Filling in a manifest URL's placeholders.
#pragma once

#include <string>

namespace update {

// Replaces every "{{current_version}}", then every "{{target}}", then every
// "{{arch}}" in `url_template` with the given texts. Cannot fail.
std::string fill_manifest_url(std::string url_template, const std::string& current_version,
                              const std::string& target, const std::string& arch);

}  // namespace update
