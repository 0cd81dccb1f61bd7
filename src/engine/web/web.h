// Web services of the engine: HTTPS form posts and GETs on a worker thread, opening an
// address in the browser, and the internet reachability the host reports.
//   WebRequest req = Web::PostForm("https://host/s/x.aspx", {{"gameid", "1028"}});
//   co_await req.Wait();  if (req.Response().ok) Use(req.Response().body);
//   Web::Get("https://host/api/v3/config/", [](const WebResponse& r) { ... });
// Requests are https only (redirects included), verify the server certificate, give up after
// 5 s connecting and 10 s in total, and refuse answers above 64 KiB (each caller may raise
// the cap for pictures). Extra headers are refused when they hold line breaks. The browser is started
// with an argument vector, never through a shell, and only for http and https addresses.
// Does not do: uploads of files, cookies, caching, certificate pinning, or opening the
// browser in headless runs (the host switches it on; otherwise the address is logged).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

struct WebResponse {
  bool ok = false;     // the transfer finished with a 2xx status
  long status = 0;     // HTTP status; 0 when no answer arrived
  std::string body;    // the answer; also kept for error statuses (at most maxBytes)
  std::string error;   // why it failed; empty when ok
};

struct WebOptions {
  // PEM file of the certificate authorities to trust; empty: the system's store.
  std::filesystem::path caFile;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  std::size_t maxBytes = 64 * 1024;
  // Extra request headers, "Name: value" each (an authorisation token, say).
  std::vector<std::string> headers;
};

namespace detail {
struct WebRequestState;
}

// Handle to one post; cheap to copy. The worker keeps running if every handle goes.
class WebRequest {
 public:
  WebRequest() = default;
  explicit WebRequest(std::shared_ptr<detail::WebRequestState> s) : state(std::move(s)) {}
  [[nodiscard]] bool IsDone() const;
  // The result; only once IsDone() (asserts otherwise).
  [[nodiscard]] const WebResponse& Response() const;
  // For routines: `co_await req.Wait();` resumes in the first frame after it finished.
  [[nodiscard]] WaitAwaiterBase Wait() const;

 private:
  std::shared_ptr<detail::WebRequestState> state;
};

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Web {
 public:
  using Field = std::pair<std::string, std::string>;

  // URL-encoded form, fields in the given order. Errors (a non-https address, a failed
  // transfer, an error status, an answer over the cap) come back in the response.
  static WebRequest PostForm(const std::string& url, const std::vector<Field>& fields, const WebOptions& options = {});
  // The same, with `done` run on the main thread (through Runtime::Post) when it ends.
  static void PostForm(const std::string& url, const std::vector<Field>& fields,
                       std::function<void(const WebResponse&)> done, const WebOptions& options = {});
  // HTTPS GET; the same rules and errors as PostForm.
  static WebRequest Get(const std::string& url, const WebOptions& options = {});
  static void Get(const std::string& url, std::function<void(const WebResponse&)> done, const WebOptions& options = {});
  // "a=1&b=x%20y": percent-encoding of names and values.
  [[nodiscard]] static std::string EncodeForm(const std::vector<Field>& fields);

  // Opens an http or https address in the browser; false (with a log line) when the
  // address is refused or the browser cannot be started.
  static bool OpenURL(const std::string& url);
  // Opens a local file (a page shipped with the game) in the browser; the file must exist.
  static bool OpenLocalFile(const std::filesystem::path& file);
  // Host settings. Opening is off until the host enables it (tests and headless runs only
  // log the address). The launcher is the program and its leading arguments; the address
  // is appended as the last argument.
  static void SetOpenUrlEnabled(bool enabled);
  [[nodiscard]] static bool OpenUrlEnabled();
  static void SetBrowserLauncher(std::vector<std::string> argvPrefix);
  // The address given to the launcher by the last successful OpenURL/OpenLocalFile.
  [[nodiscard]] static const std::string& LastOpenedUrl();

  // Reachability as the host reports it: the operating system's answer (SystemReachability
  // in reachability.h) while the host follows the system, else a fixed setting (default:
  // local area network; tests and headless runs).
  [[nodiscard]] static NetworkReachability InternetReachability();
  // Fixes the answer (and stops following the system).
  static void SetInternetReachability(NetworkReachability value);
  static void SetFollowSystemReachability(bool follow);
  [[nodiscard]] static bool FollowsSystemReachability();
};

}  // namespace engine
