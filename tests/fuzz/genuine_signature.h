// One genuine minisign key and two genuine signatures (prehashed "ED" and
// legacy "Ed") of one package, made with the minisign tool. The signature
// targets check that nothing but these ever verifies: any other text that
// passes would be a forgery the updater installs.
#pragma once

#include <string_view>

#include "update/minisign.h"

namespace fuzz {

inline constexpr std::string_view kGenuinePackage = "tamarel update package\n";

inline constexpr std::string_view kGenuineKey =
    "untrusted comment: minisign public key EDFA84C334D0D64F\n"
    "RWRP1tA0w4T67QXff3p2BcYLklJIn+vhOiFWIh4o0jLI71fr1T6GMS3w\n";

inline constexpr std::string_view kGenuinePrehashed =
    "untrusted comment: signature from minisign secret key\n"
    "RURP1tA0w4T67d0Ybr+a2jneTYEindOw+oP7eiWX+ffCYFVG9BqWrfGdfNnSGObxx+Mw+/PGUOKdzLlcOiZRcVBJ5v0+5BtoBgY=\n"
    "trusted comment: timestamp:1700000000\tfile:package.bin\n"
    "8R5BGu9tV3DaGzWgdyQkkCsktdIO55eeWejDj6hpaShQ/bKORccvIx/qgUQ4CHSBYRM8B99VOI3Qtw5YCdQbAw==\n";

inline constexpr std::string_view kGenuineLegacy =
    "untrusted comment: signature from minisign secret key\n"
    "RWRP1tA0w4T67V1wqKfN/ILrLY4cWLUTvBiet0oS0dM1dhBvA7VA3AqlIPV+HPJJ46Q1kbB/vcoamHf14l55rSdSSkYJ9MdYvAs=\n"
    "trusted comment: timestamp:1797315667\tfile:package.bin\n"
    "7LbcYsmNP+3+ADnuxgnbHyCO0pH7+m0l9JGpILnSE3jsNRvERbHmfdD0tqtj2OthlKHkg5ThbQnxW+yCInFRDQ==\n";

inline bool same_key(const update::MinisignPublicKey& a, const update::MinisignPublicKey& b) {
  return a.key_id == b.key_id && a.key == b.key;
}

// Same signature and same signed comment (the untrusted comment is free).
inline bool same_signature(const update::MinisignSignature& a, const update::MinisignSignature& b) {
  return a.prehashed == b.prehashed && a.key_id == b.key_id && a.signature == b.signature &&
         a.trusted_comment == b.trusted_comment && a.global_signature == b.global_signature;
}

}  // namespace fuzz
