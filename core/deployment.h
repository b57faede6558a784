// The deployment values: where the updater asks for updates, the key that
// signs them, whether the core asks the user itself, and the certificate the
// update server must present.
//
// Why a unit of their own: these are the only settings that differ between
// the shipped program and the copies of it that the end-to-end tests run
// against a loopback update server. deployment.cpp is compiled once per
// executable with that executable's values (app/CMakeLists.txt), so a test
// copy costs one small object file and a link, not a second build of the
// whole tree. Each executable links exactly one set of values; like every
// other setting they are compiled in, and the shipped program reads nothing
// at run time. The one exception is compiled into the test copies alone
// (TAMAREL_MANIFEST_URL_VARIABLE): their manifest URL comes from that
// environment variable when it is set, so that their loopback server can
// listen on any free port; the key and the certificate they trust stay
// compiled in.
#pragma once

#include <optional>
#include <string>

namespace core {

struct Deployment {
  std::string manifest_url;  // the one manifest location
  std::string public_key;    // Base64 of the minisign public key file's text
  bool built_in_prompt = true;
  std::optional<std::string> ca_file;  // none: the system's certificate store
};

// The values this executable was built with. Never fails.
Deployment deployment();

}  // namespace core
