// A hostile "PostgreSQL server" on 127.0.0.1 (an ephemeral port): it
// refuses TLS ('N' to the SSLRequest, and to a GSS encryption request), then
// asks the client for its password in the clear
// (AuthenticationCleartextPassword) and keeps what it receives. It speaks
// just enough of the protocol for that, to any number of connections, until
// it is destroyed. Built with `offers_tls`, it answers 'S' instead and hangs
// up, as a server whose certificate the client would not accept.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace store_test {

class PasswordThief {
 public:
  explicit PasswordThief(bool offers_tls = false) : offers_tls_(offers_tls) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~PasswordThief() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }
  PasswordThief(const PasswordThief&) = delete;
  PasswordThief& operator=(const PasswordThief&) = delete;

  int port() const { return port_; }
  // What each connection sent: "ssl" for an SSLRequest, "startup" for a
  // startup message, "password:<text>" for a password message.
  std::vector<std::string> heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 50) != 1) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const timeval limit{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      talk(client);
      ::close(client);
    }
  }

  bool read_exactly(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    for (std::size_t done = 0; done < size;) {
      const ssize_t got = ::recv(fd, bytes + done, size - done, 0);
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
  static std::uint32_t big_endian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  }
  void note(std::string what) {
    std::lock_guard lock(mutex_);
    heard_.push_back(std::move(what));
  }

  void talk(int fd) {
    for (;;) {  // SSLRequest and GSSENCRequest first, then the startup message
      unsigned char header[8];
      if (!read_exactly(fd, header, sizeof header)) return;
      const std::uint32_t length = big_endian(header);
      const std::uint32_t code = big_endian(header + 4);
      if (length == 8 && (code == 80877103 || code == 80877104)) {
        note(code == 80877103 ? "ssl" : "gss");
        if (offers_tls_ && code == 80877103) {
          (void)::send(fd, "S", 1, MSG_NOSIGNAL);
          return;
        }
        if (::send(fd, "N", 1, MSG_NOSIGNAL) != 1) return;
        continue;
      }
      if (length < 8 || length > 10000) return;
      std::string rest(length - 8, '\0');
      if (!read_exactly(fd, rest.data(), rest.size())) return;
      note("startup");
      break;
    }
    const unsigned char cleartext[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
    if (::send(fd, cleartext, sizeof cleartext, MSG_NOSIGNAL) != sizeof cleartext) return;
    unsigned char header[5];
    if (!read_exactly(fd, header, sizeof header) || header[0] != 'p') return;
    const std::uint32_t length = big_endian(header + 1);
    if (length < 4 || length > 10000) return;
    std::string password(length - 4, '\0');
    if (!read_exactly(fd, password.data(), password.size())) return;
    note("password:" + std::string(password.c_str()));
  }

  bool offers_tls_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::string> heard_;
  std::thread thread_;
};

}  // namespace store_test
