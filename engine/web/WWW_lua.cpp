// Host.Engine.WWW: `Host.Engine.WWW(url[, form or body[, headers]])` starts a fetch; yield it in a
// frame routine to wait for it. Host.Engine.WWWForm collects POST fields.
#include "engine/web/WWW_lua.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/AsyncOperation.h"
#include "engine/web/WWW.h"
#include "lua/Binding.h"

namespace engine {

void RegisterWWWLua(lua_State* L) {
  lua::Class<WWWForm>(L, "Engine.WWWForm")
      .ByReference()
      .Function("New", [] { return std::make_shared<WWWForm>(); })
      .Method("AddField",
              [](WWWForm& form, std::string name, std::variant<lua_Integer, std::string> value) {
                if (auto* number = std::get_if<lua_Integer>(&value)) {
                  form.AddField(name, std::to_string(*number));
                } else {
                  form.AddField(name, std::get<std::string>(value));
                }
              })
      .Property("data", &WWWForm::data)
      .Property("headers", &WWWForm::headers);

  lua::Class<WWW>(L, "Engine.WWW")
      .Base<AsyncOperation>()
      .Function("New",
                [](lua_State* L, std::string url) -> std::shared_ptr<WWW> {
                  // The second argument decides the method: none is a GET, a form or a body a POST.
                  if (lua_isnoneornil(L, 2)) return WWW::Get(std::move(url));
                  if (auto form = lua::Stack<std::shared_ptr<WWWForm>>::TryGet(L, 2)) {
                    return WWW::Post(std::move(url), *form);
                  }
                  std::string body = lua::Stack<std::string>::Get(L, 2);
                  auto headers = lua::Stack<std::optional<std::map<std::string, std::string>>>::Get(L, 3);
                  return WWW::Post(std::move(url), std::move(body),
                                   headers.value_or(std::map<std::string, std::string>{}));
                })
      .Property("url", [](const WWW& w) { return w.url(); })
      .Property("text", [](const WWW& w) { return w.text(); })
      .Property("bytes", [](const WWW& w) { return w.bytes(); })
      .Property("error", &WWW::error)
      .Property("progress", &WWW::progress)
      .Property("responseCode", &WWW::responseCode)
      .Method("GetResponseHeader", &WWW::GetResponseHeader)
      .Method("Dispose", &WWW::Dispose);
}

}  // namespace engine
