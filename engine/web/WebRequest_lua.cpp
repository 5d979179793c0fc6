// Exposes the engine web request to scripts: a GET or POST that a frame routine can wait for.
#include "engine/web/WebRequest_lua.h"

#include <optional>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/web/WebRequest.h"
#include "lua/Binding.h"

namespace engine {

// Registers the request's result enum and class with Lua. A script builds a request with Get or
// Post, sets headers and its time-out, then calls SendWebRequest, which returns the same request,
// ready to yield. That order matters: a header set after sending is dropped with a logged warning,
// and a late SetTimeout has no effect because the limit is read when sending. The string
// properties go through lambdas that return copies, so a script reading text mid-transfer gets a
// snapshot of the body so far.
void RegisterWebRequestLua(lua_State* L) {
  // A time-out or an Abort ends as ConnectionError; ProtocolError means an answer did arrive, with
  // a status of 400 or above, such as 404.
  lua::Enum<WebRequest::Result>(L, "Engine.WebRequest.Result")
      .Value("InProgress", WebRequest::Result::InProgress)
      .Value("Success", WebRequest::Result::Success)
      .Value("ConnectionError", WebRequest::Result::ConnectionError)
      .Value("ProtocolError", WebRequest::Result::ProtocolError);

  // A request passes as an AsyncOperation, so `coroutine.yield(request:SendWebRequest())` waits for it.
  lua::Class<WebRequest>(L, "Engine.WebRequest")
      .Base<AsyncOperation>()
      .Function("Get", [](std::string url) { return WebRequest::Get(std::move(url)); })
      .Function("Post",
                [](std::string url, std::string body, std::optional<std::string> contentType) {
                  return contentType
                             ? WebRequest::Post(std::move(url), std::move(body), std::move(*contentType))
                             : WebRequest::Post(std::move(url), std::move(body));
                })
      .Method("SetRequestHeader", &WebRequest::SetRequestHeader)
      .Method("SetTimeout", &WebRequest::SetTimeout)
      .Method("SendWebRequest", &WebRequest::SendWebRequest)
      .Method("Abort", &WebRequest::Abort)
      .Method("GetResponseHeader", &WebRequest::GetResponseHeader)
      .Property("url", [](const WebRequest& r) { return r.url(); })
      .Property("method", [](const WebRequest& r) { return r.method(); })
      .Property("result", &WebRequest::result)
      .Property("responseCode", &WebRequest::responseCode)
      .Property("error", [](const WebRequest& r) { return r.error(); })
      .Property("text", [](const WebRequest& r) { return r.text(); })
      .Property("downloadProgress", &WebRequest::downloadProgress)
      .Property("downloadedBytes", &WebRequest::downloadedBytes);
}

}  // namespace engine
