// Key pairs and signatures made by the real minisign tool, in the form the
// updater's settings and manifests carry: Base64 of each file's text.
#pragma once

#include <filesystem>
#include <string>

#include "tests/update/support/temp_dir.h"

namespace update_test {

class MinisignKeys {
 public:
  MinisignKeys();  // a new unencrypted key pair

  // Base64 of the public key file's text.
  std::string public_key_base64() const;
  // What a release signs the tests' packages as: Tamarel 1.0.2 for the
  // platform the fixture's settings name (update/package_identity.h).
  static constexpr const char* kTrustedComment = "tamarel 1.0.2 linux-x86_64 tamarel_1.0.2_amd64.deb";

  // Text of the signature file of `data` with `trusted_comment`; `legacy`
  // signs the bytes ("Ed"), otherwise their BLAKE2b-512 digest ("ED",
  // minisign's default).
  std::string signature_text(const std::string& data, bool legacy = false,
                             const std::string& trusted_comment = kTrustedComment) const;
  std::string signature_base64(const std::string& data, bool legacy = false,
                               const std::string& trusted_comment = kTrustedComment) const;
  const std::filesystem::path& public_key_file() const { return public_key_; }

 private:
  TempDir dir_;
  std::filesystem::path public_key_, secret_key_;
};

}  // namespace update_test
