/*
 * Runs HTTPS requests on worker threads and starts the browser through a launcher program. A
 * request passes through Start, which checks it, copies its inputs and gives them to a thread
 * running Transfer; the result lands in a state shared with the WebRequest handle, and a callback,
 * if given, is posted to the runtime. Opening a page goes through an address or file check and
 * then Launch. Settings and running workers live in a WebModule that belongs to the current
 * runtime, and the worker threads never touch it.
 */
#include "engine/web/web.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cctype>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/web/reachability.h"

extern char** environ;

namespace engine {

namespace detail {
struct WebRequestState {
  // Publishes `response`: a thread that loads true here also sees the finished response, so no
  // lock is needed. Reading the response before that would race with the worker.
  std::atomic<bool> done{false};
  WebResponse response;  // written by the worker before `done`, read after
};
}  // namespace detail

namespace {

constexpr std::size_t kMaxUrlLength = 4096;

struct Worker {
  std::thread thread;
  std::shared_ptr<detail::WebRequestState> state;
};

// Process-wide web state of one runtime: settings and the workers in flight. Destroying it
// cancels the transfers still running and waits for their threads.
struct WebModule {
  bool openEnabled = false;
  std::vector<std::string> launcher{"xdg-open"};
  std::string lastOpened;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool followSystem = false;
  // One flag shared by all the workers of this module. It is set only on destruction and never
  // reset.
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  std::vector<Worker> workers;

  WebModule() = default;
  WebModule(const WebModule&) = delete;
  WebModule& operator=(const WebModule&) = delete;
  ~WebModule() {
    // The flag must be set before joining; otherwise each join could last until its transfer ended
    // or timed out.
    cancel->store(true);
    for (auto& w : workers)
      if (w.thread.joinable()) w.thread.join();
  }
  void ReapFinished() {
    for (std::size_t i = 0; i < workers.size();) {
      if (workers[i].state->done.load()) {
        // `done` is set shortly before the thread function returns, so this join may still wait
        // for the callback to be posted.
        workers[i].thread.join();
        // The next worker moves into slot i, so the index stays put after an erase.
        workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
};

WebModule& Module() { return Runtime::Current().Module<WebModule>(); }

void GlobalInit() {
  static std::once_flag once;
  // libcurl's global setup runs once per process, not once per runtime, and Start calls it before
  // creating the worker that needs it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Addresses are handed to libcurl and to the browser as they are: no blanks, no control
// characters (an address with them is not a valid URL and may be an injection attempt).
bool PlainUrlText(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// Works byte by byte: a space becomes %20 and a two-byte UTF-8 character becomes two escapes, such
// as %C3%A9. The unsigned type keeps the index c >> 4 within 0 to 15. `keepSlash` is for file
// paths, whose separators must survive.
std::string PercentEncode(std::string_view s, bool keepSlash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (keepSlash && c == '/')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

struct Sink {
  std::string* body;
  std::size_t maxBytes;
  bool overflow = false;
};

// The cap is enforced here: a size limit option does not stop an answer of unknown
// length that is already arriving.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  // A body of exactly maxBytes still fits. With a cap of 65536, 60000 bytes held and 6000
  // arriving, the sum 66000 is over and the whole chunk is dropped.
  if (sink->body->size() + n > sink->maxBytes) {
    sink->overflow = true;
    return 0;  // makes libcurl stop with a write error
  }
  sink->body->append(data, n);
  return n;
}

// libcurl calls this during the transfer; a nonzero result aborts it, which Transfer reports as
// "cancelled".
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// A header line that could smuggle a second header or a body is refused whole.
bool PlainHeader(std::string_view h) {
  if (h.empty() || h.size() > kMaxUrlLength || h.find(':') == std::string_view::npos || h.front() == ':') return false;
  for (unsigned char c : h)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// `form` null: a GET.
WebResponse Transfer(const std::string& url, const std::string* form, const WebOptions& opt,
                     std::atomic<bool>* cancel) {
  WebResponse r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "could not start a transfer";
    return r;
  }
  // Starts empty so that the error branch below can tell whether libcurl wrote a message.
  char errbuf[CURL_ERROR_SIZE] = {0};
  Sink sink{&r.body, opt.maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Limits redirects as well, so an https address cannot lead on to a plain http one.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name, in addition to the chain check
  // above.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!opt.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, opt.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, opt.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, opt.totalTimeoutMs);
  // Stops early when the server announces a length over the cap; WriteBody covers the answers that
  // announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opt.maxBytes));
  // Keeps libcurl from using signals for timeouts, which would be unsuitable with several
  // transfers on different threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Loopback never goes through a proxy taken from the environment.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "PinataPop/1.0");
  if (form) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The size has to be set before COPYPOSTFIELDS, which uses it to decide how many bytes to
    // copy.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(form->size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, form->c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_slist* headers = nullptr;
  for (const auto& h : opt.headers) headers = curl_slist_append(headers, h.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // Despite the name, 0 turns progress reporting on; without it Progress is never called and
  // cancelling has no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // libcurl does not copy the header list, so it may be freed only after the transfer is over.
  curl_slist_free_all(headers);
  r.status = status;

  // Tested first because an overflow stopped by WriteBody comes back as a general write error. The
  // partial body is dropped, though `status` may still be 200, so callers must go by `ok`.
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "answer larger than " + std::to_string(opt.maxBytes) + " bytes";
    r.body.clear();
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    r.error = "cancelled";
  } else if (code != CURLE_OK) {
    r.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
  } else if (status < 200 || status > 299) {
    // The body stays, so a caller can read the server's explanation of the error.
    r.error = "HTTP error " + std::to_string(status);
  } else {
    r.ok = true;
  }
  return r;
}

// `fields` null: a GET.
std::shared_ptr<detail::WebRequestState> Start(const std::string& url, const std::vector<Web::Field>* fields,
                                               const WebOptions& options,
                                               std::function<void(const WebResponse&)> done) {
  auto state = std::make_shared<detail::WebRequestState>();
  Runtime* rt = &Runtime::Current();
  // Each path calls this once. The response is stored first, then `done` is set, then the callback
  // is posted; the posted function holds `state`, so the response outlives the worker and any
  // handles. The runtime is taken on the calling thread.
  auto finish = [state, rt, done = std::move(done)](WebResponse r) mutable {
    state->response = std::move(r);
    state->done.store(true);
    if (done) rt->Post([state, done = std::move(done)] { done(state->response); });
  };

  // Refusals finish right here without a thread: the returned state is already done, and the
  // callback is still posted instead of being run inside this call.
  if (!PlainUrlText(url) || !StartsWithNoCase(url, "https://")) {
    WebResponse r;
    r.error = "only https addresses are allowed";
    finish(std::move(r));
    return state;
  }
  for (const auto& h : options.headers) {
    if (!PlainHeader(h)) {
      WebResponse r;
      r.error = "a request header is not a plain \"Name: value\" line";
      finish(std::move(r));
      return state;
    }
  }

  GlobalInit();
  WebModule& m = Module();
  m.ReapFinished();
  bool post = fields != nullptr;
  // Encoded before the thread starts, since `fields` points to the caller's data and may be gone
  // by the time the worker runs.
  std::string form = post ? Web::EncodeForm(*fields) : std::string();
  std::shared_ptr<std::atomic<bool>> cancel = m.cancel;
  std::thread t([url, post, form = std::move(form), options, cancel, finish = std::move(finish)]() mutable {
    finish(Transfer(url, post ? &form : nullptr, options, cancel.get()));
  });
  m.workers.push_back({std::move(t), state});
  return state;
}

bool Launch(const std::string& target) {
  WebModule& m = Module();
  // Recorded before the switch is checked, so LastOpenedUrl also answers in runs with the browser
  // off.
  m.lastOpened = target;
  if (!m.openEnabled) {
    Log::Info("Web: would open " + target + " (the browser is off in this run)");
    return true;
  }
  if (m.launcher.empty()) {
    Log::Error("Web: no browser launcher set");
    return false;
  }
  // `args` owns the text that `argv` points into, so it must be complete before the pointers are
  // taken; a later push_back could move the strings.
  std::vector<std::string> args = m.launcher;
  args.push_back(target);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // Searches PATH for the launcher and passes on this process's environment. Errors come back as
  // the return value, and success means only that the launcher started.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Error("Web: could not start " + args[0] + " to open " + target);
    return false;
  }
  // Reap the launcher whenever it exits; it touches no game state.
  std::thread([pid] {
    int status = 0;
    // Blocks until the launcher exits, hence the separate thread; the exit status is not used.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool WebRequest::IsDone() const { return state && state->done.load(); }

const WebResponse& WebRequest::Response() const {
  assert(IsDone() && "WebRequest::Response: the request has not finished; wait for IsDone()");
  return state->response;
}

WaitAwaiterBase WebRequest::Wait() const {
  // The copy keeps the state alive if the handle goes during the wait. An empty handle ends the
  // wait at once, although its IsDone stays false and it has no Response.
  auto s = state;
  return WaitUntil([s] { return !s || s->done.load(); });
}

WebRequest Web::PostForm(const std::string& url, const std::vector<Field>& fields, const WebOptions& options) {
  return WebRequest(Start(url, &fields, options, nullptr));
}

void Web::PostForm(const std::string& url, const std::vector<Field>& fields,
                   std::function<void(const WebResponse&)> done, const WebOptions& options) {
  Start(url, &fields, options, std::move(done));
}

WebRequest Web::Get(const std::string& url, const WebOptions& options) {
  return WebRequest(Start(url, nullptr, options, nullptr));
}

void Web::Get(const std::string& url, std::function<void(const WebResponse&)> done, const WebOptions& options) {
  Start(url, nullptr, options, std::move(done));
}

std::string Web::EncodeForm(const std::vector<Field>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each pair adds at least its '=', so `out` is empty only before the first pair, even when a
    // name is empty.
    if (!out.empty()) out.push_back('&');
    out += PercentEncode(name, false);
    out.push_back('=');
    out += PercentEncode(value, false);
  }
  return out;
}

bool Web::OpenURL(const std::string& url) {
  // Unlike requests, the browser may be given plain http. Other schemes are refused here; local
  // pages go through OpenLocalFile.
  if (!PlainUrlText(url) || !(StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://"))) {
    Log::Warning("Web: refused to open an address that is not a plain http or https URL");
    return false;
  }
  return Launch(url);
}

bool Web::OpenLocalFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::canonical(file, ec);
  if (ec || !std::filesystem::is_regular_file(full, ec)) {
    Log::Warning("Web: no page to open at " + file.string());
    return false;
  }
  return Launch("file://" + PercentEncode(full.string(), true));
}

void Web::SetOpenUrlEnabled(bool enabled) { Module().openEnabled = enabled; }
bool Web::OpenUrlEnabled() { return Module().openEnabled; }
void Web::SetBrowserLauncher(std::vector<std::string> argvPrefix) { Module().launcher = std::move(argvPrefix); }
const std::string& Web::LastOpenedUrl() { return Module().lastOpened; }

NetworkReachability Web::InternetReachability() {
  WebModule& m = Module();
  // While following the system, each call reads the route tables again, so the answer can change
  // between calls.
  return m.followSystem ? SystemReachability() : m.reachability;
}
void Web::SetInternetReachability(NetworkReachability value) {
  WebModule& m = Module();
  m.reachability = value;
  m.followSystem = false;
}
// Following leaves the fixed value in place, so switching it off brings back the last one set.
void Web::SetFollowSystemReachability(bool follow) { Module().followSystem = follow; }
bool Web::FollowsSystemReachability() { return Module().followSystem; }

}  // namespace engine
