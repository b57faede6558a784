/*
 * Tells whether a PostgreSQL server answers an SSLRequest with 'S' or 'N'. ask_tls resolves the
 * host and port, then tries each address in turn through ask_one until one gives a definite
 * answer. ask_one opens a socket with send and receive timeouts, connects, sends the request and
 * reads a single byte. CloseFd closes each socket, and FreeAddresses frees the address list on
 * every return.
 */
#include "store/postgres/tls_probe.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>

namespace store::postgres {

namespace {

struct CloseFd {
  int fd;
  ~CloseFd() {
    if (fd >= 0) ::close(fd);
  }
};

struct FreeAddresses {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Length 8, then the request code (1234 << 16) | 5679 of the protocol.
constexpr unsigned char kSslRequest[] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};

TlsOffer ask_one(const addrinfo& address, std::chrono::milliseconds timeout) {
  CloseFd socket{::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol)};
  if (socket.fd < 0) return TlsOffer::unknown;
  // The timeout is split for timeval: 1500 ms gives {1, 500000}, and 2000 ms gives {2, 0}.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  const timeval limit{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
  // On Linux the send timeout bounds connect() too.
  ::setsockopt(socket.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ::setsockopt(socket.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (::connect(socket.fd, address.ai_addr, address.ai_addrlen) != 0) return TlsOffer::unknown;
  // MSG_NOSIGNAL keeps a peer that hung up from raising SIGPIPE; a short send counts as unknown.
  if (::send(socket.fd, kSslRequest, sizeof kSslRequest, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kSslRequest)) {
    return TlsOffer::unknown;
  }
  char answer = 0;
  // A closed connection (0), a timeout or an error all give unknown.
  if (::recv(socket.fd, &answer, 1, 0) != 1) return TlsOffer::unknown;
  return answer == 'S' ? TlsOffer::offered : answer == 'N' ? TlsOffer::refused : TlsOffer::unknown;
}

}  // namespace

TlsOffer ask_tls(const std::string& host, int port, std::chrono::milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return TlsOffer::unknown;
  const std::unique_ptr<addrinfo, FreeAddresses> addresses(found);
  // The first 'S' or 'N' wins; an unreachable or silent address moves on to the next.
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    if (const TlsOffer offer = ask_one(*address, timeout); offer != TlsOffer::unknown) return offer;
  }
  return TlsOffer::unknown;
}

}  // namespace store::postgres
