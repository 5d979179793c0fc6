// The legacy web fetch: a fetch that starts when it is made and is read once done, as older game
// scripts use it. It is a thin form over WebRequest (same transfers, settings and time-outs); being
// an AsyncOperation, a frame routine can wait for it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class WebRequest;

// Fields of a POST, sent url-encoded in the order they were added.
class WWWForm {
 public:
  void AddField(const std::string& name, const std::string& value);
  void AddField(const std::string& name, int value) { AddField(name, std::to_string(value)); }
  // The encoded body ("a=1&b=two%20words").
  std::string data() const;
  std::map<std::string, std::string> headers() const {
    return {{"Content-Type", "application/x-www-form-urlencoded"}};
  }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

class WWW : public AsyncOperation, public std::enable_shared_from_this<WWW> {
 public:
  // Starts a GET of `url`. Main thread only, as every web request.
  static std::shared_ptr<WWW> Get(std::string url);
  // Starts a POST of the form's fields.
  static std::shared_ptr<WWW> Post(std::string url, const WWWForm& form);
  // Starts a POST of `body` byte for byte with extra request headers; "Content-Type" among them
  // sets the body's type (url-encoded form data otherwise).
  static std::shared_ptr<WWW> Post(std::string url, std::string body,
                                   const std::map<std::string, std::string>& headers = {});

  ~WWW() override;
  WWW(const WWW&) = delete;
  WWW& operator=(const WWW&) = delete;

  const std::string& url() const { return url_; }
  // The response body as text (what has arrived so far while in progress).
  const std::string& text() const;
  const std::string& bytes() const { return text(); }
  // None while in progress and on success; the network failure or the HTTP status line otherwise.
  std::optional<std::string> error() const;
  // The fraction of the response received; 1 once done.
  float progress() const;
  long responseCode() const;
  std::string GetResponseHeader(const std::string& name) const;

  // Aborts a fetch in flight and releases the response; reading the results afterwards throws
  // InvalidOperationException. A second call does nothing.
  void Dispose();
  bool disposed() const { return disposed_; }

 private:
  explicit WWW(std::string url) : url_(std::move(url)) {}
  static std::shared_ptr<WWW> Start(std::string url, std::shared_ptr<WebRequest> request);
  const WebRequest& Request() const;

  std::string url_;
  std::shared_ptr<WebRequest> request_;
  bool disposed_ = false;
};

}  // namespace engine
