// The engine web request on libcurl's multi interface (see WebRequest.h). The scheduler owns the one
// multi handle, keeps every request in flight alive, and is advanced by a main-thread poller.
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/web/HeaderField.h"
#include "engine/web/WebSettings.h"

namespace engine {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}

}  // namespace

class WebRequestScheduler {
 public:
  static WebRequestScheduler& Get() {
    // Lives for the process: transfers may still be referenced by routines during shutdown.
    static WebRequestScheduler* scheduler = new WebRequestScheduler();
    return *scheduler;
  }

  void Start(const std::shared_ptr<WebRequest>& request) {
    if (pollerId_ == 0) pollerId_ = MainThread::AddPoller([this] { Poll(); });
    InstallIdleWaiter();
    CURL* easy = static_cast<CURL*>(request->easy_);
    CURLMcode rc = curl_multi_add_handle(multi_, easy);
    if (rc != CURLM_OK) {
      // Still completes exactly once, just without touching the network.
      failedToStart_.push_back(request);
      return;
    }
    inFlight_.emplace(easy, request);
  }

  void Remove(WebRequest& request) {
    CURL* easy = static_cast<CURL*>(request.easy_);
    if (inFlight_.erase(easy) > 0) curl_multi_remove_handle(multi_, easy);
  }

  void Poll() {
    if (inFlight_.empty() && failedToStart_.empty() && arrived_.empty()) return;
    std::vector<std::shared_ptr<WebRequest>> failed = std::move(failedToStart_);
    failedToStart_.clear();
    if (!inFlight_.empty()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      Collect();
    }
    // Completion callbacks may start or abort other requests, so they run after curl is done with
    // this round of messages. Requests that never started come first, as they failed first.
    std::vector<std::shared_ptr<WebRequest>> settled = std::move(arrived_);
    arrived_.clear();
    for (auto& request : failed)
      CompleteLogged(*request, [&] {
        Remove(*request);
        request->Finish(CURLE_FAILED_INIT);
      });
    for (auto& request : settled)
      CompleteLogged(*request, [&] { request->Complete(); });
  }

  template <typename F>
  static void CompleteLogged(WebRequest& request, F&& complete) {
    // An earlier completion callback of this round may have aborted it already.
    if (request.isDone()) return;
    try {
      complete();
    } catch (const std::exception& e) {
      // One failing completion callback must not keep the other requests from completing.
      // The query is left out: it may carry credentials.
      Debug::LogException(fmt::format("web request {}: completion failed: {}",
                                      WebRequest::DisplayUrl(request.url()), e.what()));
    }
  }

  void Wait(int maxMilliseconds) {
    if (inFlight_.empty() || !arrived_.empty()) return;
    int numfds = 0;
    curl_multi_poll(multi_, nullptr, 0, maxMilliseconds, &numfds);
  }

  // The frame loop's wait between frames: in libcurl until the deadline, a socket of ours is ready,
  // libcurl's own timer is due, or MainThread::Wake. Transfers move here and those that end are
  // settled (result known, connection free for the next) and told through their arrival hooks, which
  // may send the next request at once; but nothing completes: settled requests wait in `arrived_` for
  // the next drain phase (Poll), so results still arrive at a fixed phase of a frame and in order.
  void IdleWait(std::chrono::steady_clock::time_point deadline) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    // Rounded up: a wait rounded down to 0 ms would spin through the last millisecond.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    int numfds = 0;
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<int64_t>(ms, 1 << 30)), &numfds);
    if (inFlight_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    Collect();
  }

  // Takes the transfers libcurl has finished out of it: each is settled and queued for completion,
  // then the arrival hooks of this round run (after curl is done with its messages, since a hook may
  // send requests).
  void Collect() {
    const size_t first = arrived_.size();
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = inFlight_.find(msg->easy_handle);
      if (it == inFlight_.end()) continue;
      std::shared_ptr<WebRequest> request = it->second;
      const CURLcode code = msg->data.result;
      Remove(*request);
      request->Settle(code);
      arrived_.push_back(std::move(request));
    }
    for (size_t i = first; i < arrived_.size(); ++i) {
      // Copied: a hook may send requests, and one that settles at once grows the list.
      std::shared_ptr<WebRequest> request = arrived_[i];
      if (!request->onArrived_ || request->isDone()) continue;
      auto hook = std::move(request->onArrived_);
      request->onArrived_ = nullptr;
      try {
        hook();
      } catch (const std::exception& e) {
        Debug::LogException(fmt::format("web request {}: arrival hook failed: {}",
                                        WebRequest::DisplayUrl(request->url()), e.what()));
      }
    }
  }

  void InstallIdleWaiter() {
    if (idleInstalled_) return;
    idleInstalled_ = true;
    MainThread::SetIdleWaiter({[this](std::chrono::steady_clock::time_point deadline) { IdleWait(deadline); },
                               // Thread-safe in libcurl, and sticky until the next poll.
                               [this] { curl_multi_wakeup(multi_); }});
  }

  int InFlight() const {
    return static_cast<int>(inFlight_.size() + failedToStart_.size() + arrived_.size());
  }

 private:
  WebRequestScheduler() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // Bounded per host so a burst of requests queues inside curl instead of opening a socket each.
    long perHost = Settings::GetInt("web.maxHostConnections", 16);
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, perHost);
  }

  CURLM* multi_ = nullptr;
  int pollerId_ = 0;
  bool idleInstalled_ = false;
  std::unordered_map<CURL*, std::shared_ptr<WebRequest>> inFlight_;
  std::vector<std::shared_ptr<WebRequest>> failedToStart_;
  // Settled between drain phases, in the order libcurl finished them: completed at the next one.
  std::vector<std::shared_ptr<WebRequest>> arrived_;
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
  request->requestBody_ = std::move(body);
  request->SetRequestHeader("Content-Type", contentType);
  return request;
}

WebRequest::~WebRequest() {
  ReleaseHandle();
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // Values often come from a server's answer (a token): refused here, before anything is kept.
  if (auto problem = HeaderField::Problem(name, value)) {
    throw std::invalid_argument("WebRequest.SetRequestHeader: " + *problem);
  }
  if (sent_) {
    Debug::LogWarningf(
        "WebRequest: header \"{}\" set after the request was sent; set headers before SendWebRequest", name);
    return;
  }
  // Header names are case-insensitive: a second spelling replaces the first.
  for (auto it = requestHeaders_.begin(); it != requestHeaders_.end(); ++it) {
    if (Lower(it->first) == Lower(name)) {
      requestHeaders_.erase(it);
      break;
    }
  }
  requestHeaders_[name] = value;
}

void WebRequest::OnBodyPiece(std::function<void(std::string_view piece)> onPiece) {
  if (sent_) {
    Debug::LogWarning("WebRequest: OnBodyPiece after the request was sent; set it before SendWebRequest");
    return;
  }
  onPiece_ = std::move(onPiece);
}

void WebRequest::OnArrived(std::function<void()> onArrived) {
  if (sent_) {
    Debug::LogWarning("WebRequest: OnArrived after the request was sent; set it before SendWebRequest");
    return;
  }
  onArrived_ = std::move(onArrived);
}

void WebRequest::SetTimeout(int seconds) {
  timeoutSeconds_ = std::max(0, seconds);
}

void WebRequest::SetStallTimeout(int seconds) {
  stallSeconds_ = std::max(0, seconds);
}

namespace {

long Milliseconds(double seconds) {
  return static_cast<long>(seconds * 1000 + 0.5);
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
  SHELL_ASSERT_MAIN_THREAD();
  auto self = shared_from_this();
  if (sent_) return self;
  sent_ = true;

  CURL* easy = curl_easy_init();
  easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // An engine web request speaks HTTP(S) only, also after a redirect.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(Settings::GetInt("web.maxRedirects", 8)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string caFile = Settings::Get("web.caFile");
  if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
  connectTimeoutInForce_ = WebSettings::ConnectTimeoutSeconds();
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, Milliseconds(connectTimeoutInForce_)));
  timeoutInForce_ = timeoutSeconds_ ? *timeoutSeconds_ : WebSettings::TimeoutSeconds();
  if (timeoutInForce_ > 0)
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, Milliseconds(timeoutInForce_)));
  stallInForce_ = stallSeconds_ ? *stallSeconds_ : WebSettings::StallTimeoutSeconds();
  if (stallInForce_ > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallInForce_));
  }
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

  if (onPiece_) {
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
          auto* request = static_cast<WebRequest*>(user);
          request->body_.append(data, size * count);
          request->onPiece_(std::string_view(data, size * count));
          return size * count;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  } else {
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body_);
  }
  curl_easy_setopt(
      easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* request = static_cast<WebRequest*>(user);
        std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
          // A new response (after a redirect or an interim 100): forget the previous one's headers.
          request->statusLine_ = Trim(line);
          request->responseHeaders_.clear();
          request->expectedBytes_ = -1;
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
          std::string name = Lower(Trim(line.substr(0, colon)));
          std::string value = Trim(line.substr(colon + 1));
          if (name == "content-length") {
            // One allocation for the body instead of a doubling series of copies. The length comes
            // from the peer, so it only sizes the buffer up to a bound.
            constexpr unsigned long long RESERVE_LIMIT = 64ull << 20;
            char* end = nullptr;
            unsigned long long length = std::strtoull(value.c_str(), &end, 10);
            if (end != value.c_str() && length <= RESERVE_LIMIT) request->body_.reserve(length);
          }
          request->responseHeaders_[std::move(name)] = std::move(value);
        }
        return size * count;
      });
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(
      easy, CURLOPT_XFERINFOFUNCTION,
      +[](void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) -> int {
        auto* request = static_cast<WebRequest*>(user);
        if (total > 0) request->expectedBytes_ = total;
        return 0;
      });
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

  if (method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
  } else if (method_ != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }

  curl_slist* headers = nullptr;
  for (const auto& [name, value] : requestHeaders_) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  // Bodies go out at once: waiting for "100 Continue" costs a round trip on every larger POST.
  headers = curl_slist_append(headers, "Expect:");
  headerList_ = headers;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  WebRequestScheduler::Get().Start(self);
  return self;
}

void WebRequest::Abort() {
  SHELL_ASSERT_MAIN_THREAD();
  if (isDone() || !sent_) return;
  auto keep = shared_from_this();
  WebRequestScheduler::Get().Remove(*this);
  result_ = Result::ConnectionError;
  error_ = "Request aborted";
  ReleaseHandle();
  Complete();
}

void WebRequest::Finish(int code) {
  Settle(code);
  Complete();
}

void WebRequest::Settle(int code) {
  CURL* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    result_ = Result::ConnectionError;
    // Nothing of the request went out: the connection was never made, and whichever limit is
    // shorter ended it.
    long requestBytes = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    bool connecting = requestBytes == 0;
    double elapsed = 0;
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &elapsed);
    // The byte-rate limit ends a transfer with the same code; it is the one that struck when the
    // connection was made and the whole-request limit, if any, was still ahead.
    bool stalled =
        !connecting && stallInForce_ > 0 && (timeoutInForce_ <= 0 || elapsed + 0.05 < timeoutInForce_);
    bool whole = timeoutInForce_ > 0 && (!connecting || timeoutInForce_ <= connectTimeoutInForce_);
    std::string setting = !whole            ? " (setting \"web.connectTimeoutSeconds\")"
                          : timeoutSeconds_ ? ""
                                            : " (setting \"web.timeoutSeconds\")";
    if (stalled)
      error_ = fmt::format("{}: stalled, no data for {} s{}", DisplayUrl(url_), stallInForce_,
                           stallSeconds_ ? "" : " (setting \"web.stallTimeoutSeconds\")");
    else
      error_ = fmt::format("{}: timed out {}after {} s{}", DisplayUrl(url_), connecting ? "connecting " : "",
                           whole ? timeoutInForce_ : connectTimeoutInForce_, setting);
  } else if (code != CURLE_OK) {
    result_ = Result::ConnectionError;
    error_ =
        errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(static_cast<CURLcode>(code));
  } else if (responseCode_ >= 400) {
    result_ = Result::ProtocolError;
    error_ = statusLine_.empty() ? "HTTP/1.1 " + std::to_string(responseCode_) : statusLine_;
  } else {
    result_ = Result::Success;
  }
  ReleaseHandle();
}

void WebRequest::ReleaseHandle() {
  if (easy_ != nullptr) {
    WebRequestScheduler::Get().Remove(*this);
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
  }
  if (headerList_ != nullptr) {
    curl_slist_free_all(static_cast<curl_slist*>(headerList_));
    headerList_ = nullptr;
  }
}

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  if (expectedBytes_ <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(body_.size()) / static_cast<float>(expectedBytes_));
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
  auto it = responseHeaders_.find(Lower(name));
  return it == responseHeaders_.end() ? std::string() : it->second;
}

void WebRequest::WaitForActivity(int maxMilliseconds) {
  WebRequestScheduler::Get().Wait(maxMilliseconds);
}

void WebRequest::InstallIdleWaiter() {
  SHELL_ASSERT_MAIN_THREAD();
  WebRequestScheduler::Get().InstallIdleWaiter();
}

int WebRequest::InFlight() {
  return WebRequestScheduler::Get().InFlight();
}

std::string WebRequest::DisplayUrl(const std::string& url) {
  std::string shown = url.substr(0, url.find_first_of("?#"));
  size_t authority = shown.find("://");
  authority = authority == std::string::npos ? 0 : authority + 3;
  size_t authorityEnd = std::min(shown.find('/', authority), shown.size());
  size_t at = shown.rfind('@', authorityEnd);
  if (at != std::string::npos && at >= authority) shown.erase(authority, at + 1 - authority);
  return shown;
}

}  // namespace engine
