// The engine web request: one HTTP GET or POST with its headers, a body from memory and the response
// buffered in memory. Transfers run on one shared libcurl multi handle, advanced by a main-thread
// poller at every frame's drain phase and, between frames, by the loop's idle wait (which waits in
// libcurl rather than asleep), so any number may be in flight without threads of ours and a transfer
// does not wait for frames to move (nor, with an arrival hook, its successor). Every request completes
// exactly once, on the main thread at a frame's drain phase, in the order libcurl finished them (never inside
// the call that sent it), and is then an ordinary finished AsyncOperation that frame routines can wait for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/AsyncOperation.h"

namespace engine {

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };

  // A GET of `url`.
  static std::shared_ptr<WebRequest> Get(std::string url);
  // A POST of `body` (sent byte for byte) with the given "Content-Type".
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/x-www-form-urlencoded");

  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Adds or replaces a request header; only before SendWebRequest. A name that is not a token, or
  // a value holding a line break or another control character, throws std::invalid_argument
  // naming the header (never the value) and changes nothing.
  void SetRequestHeader(const std::string& name, const std::string& value);
  // Seconds the whole request may take before it fails as timed out; 0 waits for ever. Without a
  // call the setting "web.timeoutSeconds" decides (see WebSettings.h: a minute when it is not set).
  void SetTimeout(int seconds);
  // Whole seconds the request may go without a byte moving before it fails as stalled; 0 never.
  // Without a call the setting "web.stallTimeoutSeconds" decides (half a minute when it is not set).
  void SetStallTimeout(int seconds);

  // Hands every piece of the response body to `onPiece` as it arrives, after it joins text(), so a
  // caller can work on a large body while it downloads (hash it, say). Runs on the main thread, at a
  // frame's drain phase or while the loop waits between frames; it must not throw, nor send, abort or
  // destroy requests. Only before SendWebRequest.
  void OnBodyPiece(std::function<void(std::string_view piece)> onPiece);

  // Runs `onArrived` once the transfer has ended and its result, error and body are final, as soon as
  // the shell learns of it: while the loop waits between frames, or at the drain phase. The request
  // completes (isDone) only at the next drain phase, as every request does; the hook is for work that
  // should not wait for that frame, such as sending the next request of a series so the connection
  // never idles. Main thread; the hook may send requests, but must not throw, nor abort or destroy
  // requests. Only before SendWebRequest.
  void OnArrived(std::function<void()> onArrived);

  // Starts the transfer and returns this request (to wait for). A request is sent at most once;
  // a second call returns it unchanged. Main thread only.
  std::shared_ptr<WebRequest> SendWebRequest();
  // Ends a transfer in flight: it completes at once with the error "Request aborted".
  void Abort();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  Result result() const { return result_; }
  // The HTTP status, 0 until a response arrives (and for failures without a response).
  long responseCode() const { return responseCode_; }
  // Empty on success; the network failure (a time-out names the address as DisplayUrl shows it),
  // or "HTTP/1.1 404 Not Found" for a status of 400 and above.
  const std::string& error() const { return error_; }
  // The response body received so far (all of it once done).
  const std::string& text() const { return body_; }
  // Fraction of the response body received: 0 while its size is unknown, 1 once done.
  float downloadProgress() const;
  uint64_t downloadedBytes() const { return body_.size(); }
  // A response header by case-insensitive name; empty when absent.
  std::string GetResponseHeader(const std::string& name) const;

  // Lets an idle loop sleep until the network has something to do, at most `maxMilliseconds`.
  static void WaitForActivity(int maxMilliseconds);
  // Makes the frame loop's idle wait (MainThread::WaitIdle) wait in libcurl, moving transfers while it
  // waits. Done by the first request; the shell does it at start so the first frames wait there too.
  static void InstallIdleWaiter();
  // Number of transfers in flight (for diagnostics and tests).
  static int InFlight();
  // `url` as messages show it: without user information, query or fragment (they may carry
  // credentials).
  static std::string DisplayUrl(const std::string& url);

 private:
  WebRequest(std::string method, std::string url);
  friend class WebRequestScheduler;

  std::string method_;
  std::string url_;
  std::string requestBody_;
  std::map<std::string, std::string> requestHeaders_;
  std::optional<int> timeoutSeconds_;  // from SetTimeout; otherwise the setting
  std::optional<int> stallSeconds_;    // from SetStallTimeout; otherwise the setting
  double timeoutInForce_ = 0;          // seconds, 0 for none: for the time-out's message
  int stallInForce_ = 0;
  double connectTimeoutInForce_ = 0;
  bool sent_ = false;

  void* easy_ = nullptr;        // CURL*, owned while the transfer is in flight
  void* headerList_ = nullptr;  // curl_slist*
  char errorBuffer_[256] = {};

  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string statusLine_;
  std::string error_;
  std::string body_;
  std::function<void(std::string_view)> onPiece_;
  std::function<void()> onArrived_;
  std::map<std::string, std::string> responseHeaders_;  // lower-case names
  int64_t expectedBytes_ = -1;

  // Settle: the transfer has ended; its result is set and its handle released. Finish: settle and
  // complete.
  void Settle(int curlCode);
  void Finish(int curlCode);
  void ReleaseHandle();
};

}  // namespace engine
