// The minisign public-key reader and the updater's whole signature check,
// fed any text as the public key.
//
// Must hold: a key or a non-empty error text; the genuine signatures verify
// under a read key only when it is the genuine key, whether the text comes
// as the key file itself or as the Base64 setting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/genuine_signature.h"
#include "update/base64_text.h"
#include "update/minisign.h"

namespace {

void check_key_text(std::string_view text, const update::MinisignPublicKey& genuine_key,
                    const update::MinisignSignature& genuine_signature) {
  const auto key = update::parse_minisign_public_key(text);
  fuzz::check_outcome(key, "parse_minisign_public_key");
  if (!key) return;
  const auto verified = update::verify_minisign(*key, genuine_signature, fuzz::kGenuinePackage);
  fuzz::check_outcome(verified, "verify_minisign");
  fuzz::check(!verified || fuzz::same_key(*key, genuine_key), "a signature verified under another key");
}

// `key_setting` is the updater's Base64 setting; it passes only if its text
// reads as the genuine key.
void check_setting(std::string_view key_setting, const update::MinisignPublicKey& genuine_key) {
  for (std::string_view signature : {fuzz::kGenuinePrehashed, fuzz::kGenuineLegacy}) {
    const auto verified = update::verify_package_signature(fuzz::kGenuinePackage,
                                                           update::encode_base64(signature), key_setting);
    fuzz::check_outcome(verified, "verify_package_signature");
    if (!verified) continue;
    const auto text = update::decode_base64_text(key_setting);
    fuzz::check(text.ok(), "a key setting that is not Base64 text passed");
    const auto key = update::parse_minisign_public_key(*text);
    fuzz::check(key.ok() && fuzz::same_key(*key, genuine_key), "a package verified under another key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const update::MinisignPublicKey genuine_key = *update::parse_minisign_public_key(fuzz::kGenuineKey);
  static const update::MinisignSignature genuine_signature =
      *update::parse_minisign_signature(fuzz::kGenuinePrehashed);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  check_key_text(text, genuine_key, genuine_signature);
  check_setting(update::encode_base64(text), genuine_key);
  check_setting(text, genuine_key);
  return 0;
}
