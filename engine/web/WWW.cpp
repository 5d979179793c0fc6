// WWW and WWWForm over WebRequest.
#include "engine/web/WWW.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/core/Errors.h"
#include "engine/web/WebRequest.h"

namespace engine {
namespace {

// Form encoding: unreserved characters stay, spaces and everything else become %XX.
std::string Escape(const std::string& text) {
  std::string out;
  // The unsigned type is needed because std::isalnum is undefined for negative values. Multi-byte
  // text is escaped byte by byte: é in UTF-8 becomes %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

// Compares header names without regard to case, so "content-type" matches "Content-Type".
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

void WWWForm::AddField(const std::string& name, const std::string& value) {
  // Repeated names are kept as separate pairs, and data() sends them all.
  fields_.emplace_back(name, value);
}

std::string WWWForm::data() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    if (!out.empty()) out += '&';
    out += Escape(name) + "=" + Escape(value);
  }
  return out;
}

std::shared_ptr<WWW> WWW::Start(std::string url, std::shared_ptr<WebRequest> request) {
  std::shared_ptr<WWW> fetch(new WWW(std::move(url)));
  fetch->request_ = std::move(request);
  // Held weakly: the request would otherwise keep its fetch alive until the transfer ends.
  std::weak_ptr<WWW> weak = fetch;
  // The handler is attached before the request is sent, so a completion cannot slip by unnoticed.
  // While it runs, the locked pointer keeps the fetch alive; if the fetch is already gone, nothing
  // happens.
  fetch->request_->OnCompleted([weak] {
    if (auto self = weak.lock()) self->Complete();
  });
  fetch->request_->SendWebRequest();
  return fetch;
}

std::shared_ptr<WWW> WWW::Get(std::string url) {
  // A separate statement, so that url is read here before the next line moves it away.
  auto request = WebRequest::Get(url);
  return Start(std::move(url), std::move(request));
}

std::shared_ptr<WWW> WWW::Post(std::string url, const WWWForm& form) {
  return Post(std::move(url), form.data(), form.headers());
}

std::shared_ptr<WWW> WWW::Post(std::string url, std::string body,
                               const std::map<std::string, std::string>& headers) {
  std::string contentType = "application/x-www-form-urlencoded";
  // The map is case-sensitive, so it may hold several spellings; the last in map order sets the
  // type. The loop below leaves them all out, as the type has already been given to Post.
  for (const auto& [name, value] : headers)
    if (SameName(name, "Content-Type")) contentType = value;
  auto request = WebRequest::Post(url, std::move(body), contentType);
  for (const auto& [name, value] : headers)
    if (!SameName(name, "Content-Type")) request->SetRequestHeader(name, value);
  return Start(std::move(url), std::move(request));
}

WWW::~WWW() = default;

// The result readers go through here, which stops them from following request_ after Dispose has
// reset it. url() and disposed() do not, and keep working.
const WebRequest& WWW::Request() const {
  if (disposed_) {
    throw InvalidOperationException("the fetch of " + WebRequest::DisplayUrl(url_) +
                                    " has been disposed; read its results before calling Dispose");
  }
  return *request_;
}

const std::string& WWW::text() const {
  return Request().text();
}

std::optional<std::string> WWW::error() const {
  const WebRequest& request = Request();
  if (!request.isDone() || request.error().empty()) return std::nullopt;
  return request.error();
}

float WWW::progress() const {
  return Request().isDone() ? 1.0f : Request().downloadProgress();
}

long WWW::responseCode() const {
  return Request().responseCode();
}

std::string WWW::GetResponseHeader(const std::string& name) const {
  return Request().GetResponseHeader(name);
}

void WWW::Dispose() {
  if (disposed_) return;
  // The abort has to come before the reset, which drops this fetch's hold on the request.
  if (!request_->isDone()) request_->Abort();
  disposed_ = true;
  request_.reset();
  // Comes last, so whatever completion sets off already sees the fetch as disposed.
  Complete();
}

}  // namespace engine
