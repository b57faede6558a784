// The minisign signature reader and the updater's whole signature check,
// fed any text as the signature.
//
// Must hold: a signature or a non-empty error text; with the genuine key,
// only the two genuine signatures of the genuine package ever verify, both
// read directly and through the manifest's Base64 form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/genuine_signature.h"
#include "update/base64_text.h"
#include "update/minisign.h"

namespace {

struct Genuine {
  update::MinisignPublicKey key = *update::parse_minisign_public_key(fuzz::kGenuineKey);
  update::MinisignSignature prehashed = *update::parse_minisign_signature(fuzz::kGenuinePrehashed);
  update::MinisignSignature legacy = *update::parse_minisign_signature(fuzz::kGenuineLegacy);

  bool is_genuine(const update::MinisignSignature& s) const {
    return fuzz::same_signature(s, prehashed) || fuzz::same_signature(s, legacy);
  }
};

void check_signature_text(std::string_view text, const Genuine& genuine) {
  const auto signature = update::parse_minisign_signature(text);
  fuzz::check_outcome(signature, "parse_minisign_signature");
  if (!signature) return;
  const auto verified = update::verify_minisign(genuine.key, *signature, fuzz::kGenuinePackage);
  fuzz::check_outcome(verified, "verify_minisign");
  fuzz::check(!verified || genuine.is_genuine(*signature), "a forged signature verified");
  // A genuine signature holds only for the package it signed.
  const auto other = update::verify_minisign(genuine.key, *signature, "another package\n");
  fuzz::check(!other, "a signature verified for another package");
}

// `setting` is the manifest's Base64 signature text.
void check_setting(std::string_view setting, const Genuine& genuine) {
  static const std::string key_setting = update::encode_base64(fuzz::kGenuineKey);
  const auto verified = update::verify_package_signature(fuzz::kGenuinePackage, setting, key_setting);
  fuzz::check_outcome(verified, "verify_package_signature");
  if (!verified) return;
  const auto text = update::decode_base64_text(setting);
  fuzz::check(text.ok(), "a signature that is not Base64 text passed");
  const auto signature = update::parse_minisign_signature(*text);
  fuzz::check(signature.ok() && genuine.is_genuine(*signature), "a forged package signature passed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Genuine genuine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  check_signature_text(text, genuine);
  check_setting(update::encode_base64(text), genuine);
  check_setting(text, genuine);
  return 0;
}
