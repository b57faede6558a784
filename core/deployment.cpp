// One executable's deployment values, given by the build as compile
// definitions (see core/deployment.h for why they stand apart).
#include "core/deployment.h"

#include <cstdlib>

#if !defined(TAMAREL_MANIFEST_URL) || !defined(TAMAREL_UPDATE_PUBKEY) || !defined(TAMAREL_BUILT_IN_PROMPT) || \
    !defined(TAMAREL_UPDATE_CA_FILE)
#error "the build must define TAMAREL_MANIFEST_URL, TAMAREL_UPDATE_PUBKEY, TAMAREL_BUILT_IN_PROMPT and TAMAREL_UPDATE_CA_FILE"
#endif

namespace core {

Deployment deployment() {
  Deployment d;
  d.manifest_url = TAMAREL_MANIFEST_URL;
#ifdef TAMAREL_MANIFEST_URL_VARIABLE
  // The self-update's test copies only: their loopback server takes
  // whatever port is free when the test starts, and the test names it here.
  if (const char* url = std::getenv(TAMAREL_MANIFEST_URL_VARIABLE); url != nullptr && *url != '\0') {
    d.manifest_url = url;
  }
#endif
  d.public_key = TAMAREL_UPDATE_PUBKEY;
  d.built_in_prompt = TAMAREL_BUILT_IN_PROMPT;
  // An empty file name means the system's certificate store.
  if (const std::string ca = TAMAREL_UPDATE_CA_FILE; !ca.empty()) d.ca_file = ca;
  return d;
}

}  // namespace core
