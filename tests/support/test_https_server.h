#pragma once
// A small HTTPS server for tests of what the program fetches: python3's
// http.server behind TLS, on 127.0.0.1 at a free port, with a self-signed
// certificate made by openssl for this server alone. The server stops with
// its owner, and by itself when the test process goes away.
//
// Paths it answers:
//   /text/<t>  200 with the body <t> (percent-decoded)
//   /missing   404
//   /slow      200 with "9.9.9.9" after 5 seconds
//   /big       200 with 100000 bytes of "9.9.9.9\n" repeated

#include <string>
#include <sys/types.h>

class t_test_https_server {
public:
  t_test_https_server();
  ~t_test_https_server();
  t_test_https_server(const t_test_https_server&) = delete;
  t_test_https_server& operator=(const t_test_https_server&) = delete;

  // False when openssl or python3 could not start it; the reason is in error().
  bool started() const { return port_ != 0; }
  const std::string& error() const { return error_; }
  // "https://127.0.0.1:<port><path>"
  std::string address(const std::string& path) const;
  // The certificate to trust (PEM).
  const std::string& certificate_file() const { return certificate_; }
  int port() const { return port_; }

private:
  std::string folder_;
  std::string certificate_;
  std::string error_;
  int port_ = 0;
  pid_t child_ = -1;
  int input_ = -1;  // the server's standard input: it stops when this closes
};
