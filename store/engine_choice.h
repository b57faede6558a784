// Which database the books live in: the local file tamarel.db, or a shared
// PostgreSQL server. The choice is a small JSON file in the user's data
// folder (the working directory, beside tamarel.db):
//
//   {"version": 1, "engine": "postgresql", "host": "compta.local",
//    "port": 5432, "database": "tamarel", "user": "awa",
//    "tls": "verify-full", "ca_file": "/etc/tamarel/ca.pem"}
//
// "tls" is "verify-full" (the default, and what a file written before it
// existed means) or "prefer" (the user's explicit opt-out for a trusted
// local network); "ca_file" is optional.
//
// It never holds the password, which lives in the desktop's secret store
// (store/shared_password.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace store {

inline constexpr const char* kEngineChoiceFile = "base-partagee.json";

struct EngineChoice {
  enum class Engine { local, postgresql };
  Engine engine = Engine::local;
  // For postgresql only: all given, port in 1..65535.
  std::string host;
  int port = 5432;
  std::string database;
  std::string user;
  // How the password and the books cross the network. verified: TLS with
  // the server's certificate checked against `ca_file` (empty: the system's
  // authorities) and its name against `host`; nothing is sent to a server
  // that cannot prove who it is. trusted_network: TLS when the server offers
  // it, unchecked, else in the clear. Neither applies to a local socket.
  enum class Tls { verified, trusted_network };
  Tls tls = Tls::verified;
  std::string ca_file;

  bool operator==(const EngineChoice&) const = default;
};

// The authorities a verified connection trusts when no file is chosen:
// Debian's bundle (libpq 15 has no sslrootcert=system).
inline constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// True when `choice.host` names a local socket's folder (it starts with
// '/'): TLS does not apply there.
bool is_local_socket(const EngineChoice& choice);

struct LoadedChoice {
  EngineChoice choice;
  // A French sentence when the file was damaged or of an unknown kind: the
  // choice is then the local file, and the file is left as it was.
  std::optional<std::string> damage;
};

// Reads the choice at `path`. A missing file is the local file, without a
// report. Never fails: a damaged file gives the local file and a report.
LoadedChoice read_engine_choice(const std::string& path = kEngineChoiceFile);

// Writes `choice` at `path`, readable by its owner only (mode 600), through
// a temporary file renamed over it, so a crash leaves the old file or the
// new one. Refuses a postgresql choice with a field missing or a port out
// of range. Fails with a French sentence.
Result<void> write_engine_choice(const EngineChoice& choice, const std::string& path = kEngineChoiceFile);

// The libpq keywords and values for `choice` (for PQconnectdbParams: no
// value is ever spliced into a connection string), with `password` when
// given, a connection timeout, TCP keepalives, the program's name, and the
// TLS mode of `choice.tls` (none on a local socket).
std::vector<std::pair<std::string, std::string>> connection_keywords(const EngineChoice& choice,
                                                                      const std::optional<std::string>& password);

}  // namespace store
