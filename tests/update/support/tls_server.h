// An HTTPS server on loopback for the updater's tests, with a self-signed
// certificate made when it starts. Routes can be changed while it runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/update/support/temp_dir.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace update_test {

using Route = std::function<void(const httplib::Request&, httplib::Response&)>;

class TlsServer {
 public:
  TlsServer();
  ~TlsServer();

  // Answers GET `path` with `route`; unknown paths get 404.
  void route(const std::string& path, Route route);
  // Fixed answers.
  void serve(const std::string& path, int status, const std::string& body,
             const std::string& content_type = "application/json");
  // The body in pieces, without a content-length (chunked transfer).
  void serve_chunked(const std::string& path, const std::string& body, std::size_t piece);

  std::string url(const std::string& path) const;
  const std::string& ca_file() const { return ca_file_; }
  int port() const { return port_; }
  // Headers of the last request to `path` (lower-case names).
  std::multimap<std::string, std::string> last_headers(const std::string& path);

 private:
  TempDir dir_;
  std::string ca_file_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, std::multimap<std::string, std::string>> seen_headers_;
};

}  // namespace update_test
