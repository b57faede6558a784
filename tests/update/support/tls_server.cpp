/*
 * Runs a loopback HTTPS server for tests. The constructor makes a self-signed certificate with the
 * openssl command, builds an httplib SSL server from it, binds a free port and runs the accept
 * loop on its own thread. Every GET goes through one handler: it records the request's headers
 * under its path with lower-cased names, looks up that path's route under the mutex, then calls
 * the route outside the lock, or answers 404 when no route is set. route, serve and serve_chunked
 * can replace routes while requests arrive, and the destructor stops the server before joining the
 * thread.
 */
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include "tests/update/support/tls_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "tests/update/support/files.h"

namespace update_test {

TlsServer::TlsServer() {
  auto cert = dir_.path() / "cert.pem", key = dir_.path() / "key.pem";
  run_command("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
              " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
              key.string() + " -out " + cert.string());
  // The certificate is self-signed, so it is its own authority and the same file serves as the CA
  // file that clients trust.
  ca_file_ = cert.string();
  server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
  if (!server_->is_valid()) throw std::runtime_error("TLS server set-up failed");
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Route route;
    {
      std::lock_guard lock(mutex_);
      // Only the latest request to a path is kept: operator[] creates the entry on first use, and
      // clear() drops the previous request's headers.
      auto& headers = seen_headers_[req.path];
      headers.clear();
      for (auto& [name, value] : req.headers) {
        std::string lower = name;
        // Names are lower-cased so that lookups such as "user-agent" match whatever case the
        // client sent.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        headers.emplace(lower, value);
      }
      auto it = routes_.find(req.path);
      // The route is copied out, so it runs without the mutex held, and route() may replace the
      // map entry meanwhile.
      if (it != routes_.end()) route = it->second;
    }
    if (route) route(req, res);
    else res.status = 404;
  });
  // Binding picks a free port and queues connections from here on; listen_after_bind on the thread
  // then accepts them.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Connections queue on the bound socket already; waiting for the accept
  // loop only makes stop() in the destructor reliable.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TlsServer::~TlsServer() {
  // stop() must come before join, because listen_after_bind returns only once the server is
  // stopped.
  server_->stop();
  thread_.join();
}

void TlsServer::route(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

void TlsServer::serve(const std::string& path, int status, const std::string& body,
                      const std::string& content_type) {
  route(path, [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    // A 204 answer gets no content set; every other status carries the body.
    if (status != 204) res.set_content(body, content_type.c_str());
  });
}

void TlsServer::serve_chunked(const std::string& path, const std::string& body, std::size_t piece) {
  route(path, [=](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider(
        "application/octet-stream", [=](std::size_t offset, httplib::DataSink& sink) {
          if (offset < body.size()) {
            // Each call writes at most `piece` bytes from the offset already sent. For example, a
            // 10-byte body with piece 4 is written as 4, 4 and 2 bytes at offsets 0, 4 and 8, and
            // the call at offset 10 ends the stream.
            sink.write(body.data() + offset, std::min(piece, body.size() - offset));
          } else {
            sink.done();
          }
          return true;
        });
  });
}

std::string TlsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::multimap<std::string, std::string> TlsServer::last_headers(const std::string& path) {
  std::lock_guard lock(mutex_);
  // operator[] inserts an empty map for a path never requested, so such a path yields no headers
  // rather than failing.
  return seen_headers_[path];
}

}  // namespace update_test
