// Whether a PostgreSQL server offers TLS, asked the way every encrypted
// connection starts (an SSLRequest, answered by one byte), and nothing
// more: no user name, no password, no startup message is sent. It tells a
// server without TLS from one that refused the login or the certificate,
// which libpq reports alike (and in the locale's words).
#pragma once

#include <chrono>
#include <string>

namespace store::postgres {

enum class TlsOffer {
  offered,   // 'S': the server would go on with a TLS handshake
  refused,   // 'N': the server speaks only in the clear
  unknown,   // unreachable, silent, or another answer
};

// Asks `host`:`port` (a name or an address, TCP) within `timeout` for each
// address tried, then hangs up. Short by default: it runs after a failed
// connection, before the user is told why.
TlsOffer ask_tls(const std::string& host, int port, std::chrono::milliseconds timeout = std::chrono::seconds(2));

}  // namespace store::postgres
