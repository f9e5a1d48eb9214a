/*
 * Runs a small TLS web server in a python3 child process for as long as the object lives. The
 * constructor writes the script and a fresh certificate into a temporary folder, forks, and reads
 * the port that the script prints on its standard output. The destructor closes the child's input,
 * ends and reaps the child, then deletes the folder. The port is stored last, so a non-zero port
 * means that every earlier step worked.
 */
#include "support/test_https_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Stops when its standard input closes (the test process went away) or
// after five minutes, whichever comes first.
constexpr const char* server_script = R"PY(
import http.server, os, ssl, sys, threading, time, urllib.parse

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass

    def do_GET(self):
        if self.path.startswith("/text/"):
            self.answer(200, urllib.parse.unquote_to_bytes(self.path[len("/text/"):]))
        elif self.path == "/slow":
            time.sleep(5)
            self.answer(200, b"9.9.9.9")
        elif self.path == "/big":
            self.answer(200, b"9.9.9.9\n" * 12500)
        else:
            self.answer(404, b"not here")

def watch_input():
    sys.stdin.read()
    os._exit(0)

threading.Thread(target=watch_input, daemon=True).start()
threading.Timer(300, lambda: os._exit(0)).start()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

}  // namespace

t_test_https_server::t_test_https_server()
{
  // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/ketrano_https_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error_ = "no temporary folder";
    return;
  }
  // Stored at once: the constructor returns instead of throwing, so the destructor still runs
  // after a later failure and removes the folder.
  folder_ = pattern;
  certificate_ = folder_ + "/certificate.pem";
  const std::string key = folder_ + "/key.pem";
  const std::string script = folder_ + "/server.py";
  // The temporary stream closes at the end of this statement, so the script is on disk before
  // python3 opens it.
  std::ofstream(script) << server_script;

  // A certificate for the address the tests use, valid for a day.
  const std::string make_certificate =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + certificate_ + "' >/dev/null 2>&1";
  if (std::system(make_certificate.c_str()) != 0) {
    error_ = "openssl could not make a certificate";
    return;
  }

  int to_child[2], from_child[2];
  if (pipe(to_child) != 0)
    return;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return;
  }
  child_ = fork();
  if (child_ == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    // A copy of to_child[1] left open in the child would keep its own standard input from ever
    // reaching end of file.
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    execlp("python3", "python3", script.c_str(), certificate_.c_str(), key.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stream buffers inherited from the test process.
    _exit(127);
  }
  // If the parent kept from_child[1] open, the read below would block forever when the child dies
  // without printing.
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  if (child_ < 0) {
    close(from_child[0]);
    error_ = "cannot start python3";
    return;
  }
  FILE* output = fdopen(from_child[0], "r");
  int port = 0;
  if (output != nullptr) {
    // Blocks until the script prints its port, which happens once the socket is listening, or
    // until the child's exit gives end of file.
    if (std::fscanf(output, "%d", &port) != 1)
      port = 0;
    std::fclose(output);
  }
  if (port <= 0) {
    error_ = "the server did not start";
    return;
  }
  port_ = port;
}

t_test_https_server::~t_test_https_server()
{
  if (input_ >= 0)
    close(input_);
  if (child_ > 0) {
    kill(child_, SIGTERM);
    int status = 0;
    // Reaps the child, so no zombie stays behind and nothing uses the folder when it is removed.
    waitpid(child_, &status, 0);
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

std::string t_test_https_server::address(const std::string& path) const
{
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}
