// minisign signatures, verified with libsodium.
//
// A public key file has an untrusted comment line and a key line (Base64 of
// "Ed", an 8-byte key id and the 32-byte Ed25519 key). A signature file has
// an untrusted comment, the signature line (Base64 of "Ed" or "ED", the key
// id and 64 signature bytes), "trusted comment: " + the comment, and the
// global signature over the signature bytes and the trusted comment. "Ed"
// signs the data itself, "ED" its BLAKE2b-512 digest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace update {

inline constexpr const char* kInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr const char* kUnsupportedAlgorithm =
    "This signature algorithm is not supported by this implementation";
inline constexpr const char* kOtherKey =
    "The signature was created with a different key than the one provided";
inline constexpr const char* kVerificationFailed = "The signature verification failed";

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers the BLAKE2b-512 digest
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Reads a public key file's text. Fails with kInvalidEncoding or
// kUnsupportedAlgorithm (the verifier's own texts, without prefix).
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Reads a signature file's text. Fails with kInvalidEncoding or
// kUnsupportedAlgorithm.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

// Checks `signature` over `data` with `key`: kOtherKey when the key ids
// differ, kVerificationFailed when either signature does not hold.
Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                             std::string_view data);

// The updater's whole check: both settings texts are Base64 of the files'
// text. Fails with "Signature decoding error: ...", the not-text message, or
// "Verify signature error: " + one of the verifier's texts above.
Result<void> verify_package_signature(std::string_view data, std::string_view signature_base64,
                                      std::string_view public_key_base64);

// The trusted comment of a signature setting (Base64 of the signature
// file's text), as verify_package_signature has checked it. Fails as that
// function does when the text cannot be read.
Result<std::string> signed_trusted_comment(std::string_view signature_base64);

}  // namespace update
