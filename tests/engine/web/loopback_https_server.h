// A real HTTPS server on 127.0.0.1 for tests: Python's http.server behind ssl, with a
// certificate made by openssl for this run only (trusted through WebOptions::caFile).
//   LoopbackHttpsServer server;  ASSERT_TRUE(server.Start());
//   server.SetAnswer(200, "\"{}\"");  ... "https://" + server.Host() + "/any/path" ...
// Paths: "/echo" answers the request body; "/slow" waits 3 s first; "/chunked/N" sends N
// bytes without a length; "/redirect-http" and "/redirect-https" redirect to "/echo";
// every other path gives the answer set last. GETs answer the same paths, and
// "/file/NAME" answers the bytes given to ServeFile. Each request is logged: a POST as
// "path body", a GET as "GET path <Authorization header>".
// Header-only so that other test binaries can include it. Does not do: IPv6, keep-alive
// tuning, more than one certificate.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pinata_testing {

class LoopbackHttpsServer {
 public:
  LoopbackHttpsServer() = default;
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;
  ~LoopbackHttpsServer() { Stop(); }

  // Makes the certificate, starts the server on a free port and waits until it listens.
  bool Start() {
    char tmpl[] = "/tmp/pinata-https-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    dir = tmpl;
    std::ofstream(dir / "server.py") << kScript;
    SetAnswer(200, "");
    // The certificate names only the address, so "localhost" fails host verification.
    int rc = Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", (dir / "key.pem").string(), "-out", (dir / "cert.pem").string(), "-days", "2", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (rc != 0) return false;
    pid = Spawn({"python3", (dir / "server.py").string(), (dir / "cert.pem").string(), (dir / "key.pem").string(),
                 dir.string()});
    if (pid <= 0) return false;
    // Ready once the port file exists: the server writes it after it listens.
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(dir / "port");
      if (in >> port && port > 0) return true;
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = -1;
    }
    if (!dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
      dir.clear();
    }
  }

  [[nodiscard]] int Port() const { return port; }
  [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
  [[nodiscard]] std::string Url(const std::string& path) const { return "https://" + Host() + path; }
  [[nodiscard]] std::filesystem::path CaFile() const { return dir / "cert.pem"; }

  // The answer of the plain paths from now on.
  void SetAnswer(int status, const std::string& body) {
    nlohmann::json j = {{"status", status}, {"body", body}};
    std::ofstream(dir / "answer.tmp") << j.dump();
    std::filesystem::rename(dir / "answer.tmp", dir / "answer.json");
  }

  // Bytes answered to GET "/file/<name>" from now on (a picture, say).
  void ServeFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir / "files");
    std::ofstream(dir / "files" / (name + ".tmp"), std::ios::binary) << bytes;
    std::filesystem::rename(dir / "files" / (name + ".tmp"), dir / "files" / name);
  }

  // One line per request, in arrival order (see the header).
  [[nodiscard]] std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream in(dir / "requests.log");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  static pid_t Spawn(std::vector<std::string> args, bool quiet = true) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (quiet) {
      posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t p = -1;
    int rc = posix_spawnp(&p, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? p : -1;
  }
  static int Run(std::vector<std::string> args) {
    pid_t p = Spawn(std::move(args));
    if (p <= 0) return -1;
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static constexpr const char* kScript = R"PY(
import http.server, json, os, ssl, sys, time
cert, key, work = sys.argv[1:4]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def send(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
    def do_POST(self):
        n = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(n)
        with open(os.path.join(work, "requests.log"), "ab") as f:
            f.write(self.path.encode() + b" " + body + b"\n")
        try:
            self.answer(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
    def do_GET(self):
        with open(os.path.join(work, "requests.log"), "ab") as f:
            f.write(b"GET " + self.path.encode() + b" " + (self.headers.get("Authorization") or "").encode() + b"\n")
        try:
            if self.path.startswith("/file/"):
                name = os.path.basename(self.path[6:])
                try:
                    with open(os.path.join(work, "files", name), "rb") as f:
                        data = f.read()
                except OSError:
                    return self.send(404, b"")
                return self.send(200, data)
            self.answer(b"")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
    def answer(self, body):
        p = self.path
        port = self.server.server_address[1]
        if p == "/echo":
            return self.send(200, body)
        if p == "/slow":
            time.sleep(3)
            return self.send(200, b"late")
        if p.startswith("/chunked/"):
            n = int(p.split("/")[2])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            sent = 0
            while sent < n:
                c = b"x" * min(4096, n - sent)
                self.wfile.write(b"%x\r\n" % len(c) + c + b"\r\n")
                sent += len(c)
            self.wfile.write(b"0\r\n\r\n")
            return
        if p == "/redirect-http":
            return self.send(307, b"", [("Location", "http://127.0.0.1:%d/echo" % port)])
        if p == "/redirect-https":
            return self.send(307, b"", [("Location", "https://127.0.0.1:%d/echo" % port)])
        with open(os.path.join(work, "answer.json")) as f:
            a = json.load(f)
        self.send(a["status"], a["body"].encode())

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
server.socket = ctx.wrap_socket(server.socket, server_side=True)
with open(os.path.join(work, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(work, "port.tmp"), os.path.join(work, "port"))
server.serve_forever()
)PY";

  std::filesystem::path dir;
  pid_t pid = -1;
  int port = 0;
};

// One server per test binary, started on first use and stopped at exit; null when it
// could not start.
inline LoopbackHttpsServer* SharedLoopbackHttpsServer() {
  static LoopbackHttpsServer server;
  static const bool started = server.Start();
  return started ? &server : nullptr;
}

}  // namespace pinata_testing
