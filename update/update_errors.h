// The updater's error texts. Every failure of a check, a download or an
// installation ends as one of these texts in an "ERROR" status, so they are
// built in one place and nowhere else.
#pragma once

#include <string>

#include "core/result.h"

namespace update {

inline constexpr const char* kNoUpdates = "No updates available";
inline constexpr const char* kNoRelease = "Could not fetch a valid release JSON from the remote";
inline constexpr const char* kInvalidBinaryFormat = "invalid updater binary format";
inline constexpr const char* kUrlRequired = "Unable to check update, `url` is required.";

// The Debian route's texts, in French: the person who reads them is the one
// who was just asked for the administrator's password.
inline constexpr const char* kNotADebianPackage =
    "Le paquet de mise à jour n'est pas un paquet Debian (.deb) : rien n'a été installé.";
inline constexpr const char* kInstallCancelled =
    "Mise à jour annulée : l'autorisation d'installer a été refusée ou n'a pas pu être "
    "demandée. Rien n'a été installé.";
inline Error privilege_start_error(const std::string& program, const std::string& cause) {
  return Error{"Impossible de demander l'autorisation d'installer (" + program + ") : " + cause};
}
inline Error dpkg_failed_error(int code) {
  return Error{"L'installation du paquet a échoué (dpkg a terminé avec le code " +
               std::to_string(code) + ")."};
}
// What a verified package must also be: signed for this product, this
// version and this platform, a version newer than the running one, and for
// a Debian package a control file that says the same.
inline Error not_newer_error(const std::string& offered, const std::string& running) {
  return Error{"La version proposée (" + offered + ") n'est pas plus récente que la version installée (" +
               running + ") : rien n'a été installé."};
}
inline Error signed_for_other_error(const std::string& expected, const std::string& comment) {
  return Error{"Le paquet de mise à jour n'est pas signé pour " + expected + " mais pour « " + comment +
               " » : rien n'a été installé."};
}
inline Error deb_identity_error(const std::string& expected, const std::string& found) {
  return Error{"Le paquet Debian n'est pas " + expected + " mais " + found + " : rien n'a été installé."};
}
inline Error deb_unreadable_error(const std::string& cause) {
  return Error{"Le paquet Debian n'a pas pu être lu (" + cause + ") : rien n'a été installé."};
}
inline Error restart_error(const std::string& product_name, const std::string& cause) {
  return Error{"La mise à jour est installée, mais " + product_name +
               " n'a pas pu redémarrer (" + cause + ") : fermez-le et rouvrez-le."};
}

// Input/output: the system's description between backquotes.
inline Error io_error(const std::string& description) {
  return Error{"`" + description + "`"};
}
inline Error json_error(const std::string& cause) { return Error{"JSON error: " + cause}; }
inline Error verify_error(const std::string& cause) {
  return Error{"Verify signature error: " + cause};
}
inline Error signature_decoding_error(const std::string& cause) {
  return Error{"Signature decoding error: " + cause};
}
// Base64 that decodes to bytes which are not UTF-8 text.
inline Error signature_not_text_error(const std::string& signature) {
  return Error{"The signature " + signature +
               " could not be decoded, please check if it is a valid base64 string. The "
               "signature must be the contents of the `.sig` file produced when the update "
               "package was built, given as a string."};
}
inline Error core_api_error(const std::string& cause) { return Error{"Core API error: " + cause}; }
inline Error network_error(const std::string& cause) { return Error{"Network error: " + cause}; }
inline Error preparation_error(const std::string& cause) {
  return Error{"Unable to prepare the updater: " + cause};
}
inline Error platform_missing_error(const std::string& platform_key) {
  return Error{"the platform `" + platform_key +
               "` was not found on the response `platforms` object"};
}

}  // namespace update
