/*
 * Reads minisign public key and signature files and checks a signature with libsodium's Ed25519
 * and BLAKE2b functions. Each text is split into lines, the Base64 lines are decoded to fixed
 * lengths, and fixed slices are copied into the key and signature structs. verify_minisign then
 * checks the data signature and the global signature over the signature bytes plus the trusted
 * comment. verify_package_signature and signed_trusted_comment first undo the settings' outer
 * Base64 layer and pass verifier errors through verify_error.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <optional>
#include <vector>

#include "update/base64_text.h"
#include "update/update_errors.h"

namespace update {
namespace {

// Splits on line feeds, dropping one carriage return before each.
std::vector<std::string_view> split_lines(std::string_view text) {
  // A last line without a line feed is kept, and text that ends in a line feed adds no empty last
  // line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// Strict Base64 of exactly `size` bytes, or nothing.
std::optional<std::vector<std::uint8_t>> decode_exact(std::string_view b64, std::size_t size) {
  // Room for the decoded bytes plus slack: the 56 characters of a 42-byte key line give 45 bytes.
  std::vector<std::uint8_t> bytes(b64.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are ignored, the end must reach the last character and the length must match, so
  // whitespace, trailing text or a short line all fail.
  if (sodium_base642bin(bytes.data(), bytes.size(), b64.data(), b64.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != b64.data() + b64.size() || length != size)
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, const std::vector<std::uint8_t>& in,
               std::size_t offset) {
  // Callers keep offset + N within the decoded length: key id 2+8=10 and key 10+32=42 fill a
  // 42-byte key line, and signature 10+64=74 fills a signature line.
  std::copy(in.begin() + static_cast<long>(offset), in.begin() + static_cast<long>(offset + N),
            out.begin());
}

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  auto lines = split_lines(text);
  if (lines.size() < 2) return Error{kInvalidEncoding};
  auto bytes = decode_exact(lines[1], 42);
  if (!bytes) return Error{kInvalidEncoding};
  if ((*bytes)[0] != 'E' || ((*bytes)[1] != 'd' && (*bytes)[1] != 'D'))
    return Error{kUnsupportedAlgorithm};
  MinisignPublicKey key;
  copy_into(key.key_id, *bytes, 2);
  copy_into(key.key, *bytes, 10);
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  auto lines = split_lines(text);
  if (lines.size() < 4) return Error{kInvalidEncoding};
  auto sig = decode_exact(lines[1], 74);
  // The trusted comment line must start with the exact prefix, and the rest of that line becomes
  // the comment.
  if (!sig || lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix)
    return Error{kInvalidEncoding};
  auto global = decode_exact(lines[3], 64);
  if (!global) return Error{kInvalidEncoding};
  MinisignSignature out;
  if ((*sig)[0] != 'E' || ((*sig)[1] != 'd' && (*sig)[1] != 'D')) return Error{kUnsupportedAlgorithm};
  out.prehashed = (*sig)[1] == 'D';
  copy_into(out.key_id, *sig, 2);
  copy_into(out.signature, *sig, 10);
  out.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_into(out.global_signature, *global, 0);
  return out;
}

Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& sig,
                             std::string_view data) {
  // sodium_init may be called again after a first success; a negative result means the library
  // could not start, and it is reported as a failed verification.
  if (sodium_init() < 0) return Error{kVerificationFailed};
  // Compared before any cryptography, so a signature made with another key gets its own message.
  if (key.key_id != sig.key_id) return Error{kOtherKey};
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t length = data.size();
  unsigned char digest[crypto_generichash_BYTES_MAX];
  if (sig.prehashed) {
    // A 64-byte unkeyed BLAKE2b digest of the whole data takes the data's place in the detached
    // check.
    crypto_generichash(digest, sizeof digest, bytes, length, nullptr, 0);
    bytes = digest;
    length = sizeof digest;
  }
  if (crypto_sign_verify_detached(sig.signature.data(), bytes, length, key.key.data()) != 0)
    return Error{kVerificationFailed};
  // The global signature covers the 64 signature bytes followed by the trusted comment text, so
  // any change to the comment breaks it.
  std::string global_data(sig.signature.begin(), sig.signature.end());
  global_data += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(global_data.data()),
                                  global_data.size(), key.key.data()) != 0)
    return Error{kVerificationFailed};
  return {};
}

Result<void> verify_package_signature(std::string_view data, std::string_view signature_base64,
                                      std::string_view public_key_base64) {
  auto key_text = decode_base64_text(public_key_base64);
  if (!key_text) return Error{key_text.error()};
  auto key = parse_minisign_public_key(*key_text);
  if (!key) return verify_error(key.error());
  auto signature_text = decode_base64_text(signature_base64);
  if (!signature_text) return Error{signature_text.error()};
  auto signature = parse_minisign_signature(*signature_text);
  if (!signature) return verify_error(signature.error());
  auto verified = verify_minisign(*key, *signature, data);
  if (!verified) return verify_error(verified.error());
  return {};
}

Result<std::string> signed_trusted_comment(std::string_view signature_base64) {
  auto signature_text = decode_base64_text(signature_base64);
  if (!signature_text) return Error{signature_text.error()};
  auto signature = parse_minisign_signature(*signature_text);
  // Only parses the signature; nothing is verified here.
  if (!signature) return verify_error(signature.error());
  return signature->trusted_comment;
}

}  // namespace update
