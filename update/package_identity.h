// What a package whose signature holds must also be before anything of it
// is written or run: the version announced, newer than the running one,
// and signed for exactly that.
//
// The manifest is not signed, so its version alone proves nothing: an older
// package, genuinely signed, could be announced as a newer one. The release
// process therefore signs every package with a trusted comment that names
// the product, the version and the platform, then the file name:
//
//   tamarel 1.0.2 linux-x86_64 tamarel_1.0.2_amd64.deb
//
// (minisign -S -t "…"). The first three words must be this product's
// package name, the announced version and this platform's manifest key;
// what follows them is free.
#pragma once

#include <string_view>

#include "core/result.h"
#include "update/update_check.h"
#include "update/updater_settings.h"

namespace update {

// Refuses, with not_newer_error, an announced version that is not strictly
// newer than settings.current_version (or that cannot be read).
Result<void> check_newer(const Update& update, const UpdaterSettings& settings);

// Refuses, with signed_for_other_error, a trusted comment that does not
// start with settings.package_name, update.version and settings.platform_key.
Result<void> check_signed_identity(std::string_view trusted_comment, const Update& update,
                                   const UpdaterSettings& settings);

}  // namespace update
