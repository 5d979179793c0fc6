// The types the service interfaces are spelled in: awaitables, boxed values, callbacks and the
// containers of the service table, each under one name without a top-level comma so the table's
// macros can carry them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AsyncApi.h"
#include "services/AsyncBoxed.h"
#include "services/ServiceRecords.h"

namespace DiRaradidozo::OrlixSDK::Services {

using Orlix::Base::Boxed::CrossBool;
using Orlix::Base::Boxed::CrossVoid;
template <class T>
using Awaitable = std::shared_ptr<Orlix::Base::Api::IAwaitable<T>>;

using StringList = std::vector<std::string>;
using PriceList = std::vector<ProductLocalizePrice>;
// A parsed JSON object, and a dictionary of JSON values: both keep their keys in insertion order.
using JObject = nlohmann::ordered_json;
using AnyDict = nlohmann::ordered_json;
using DownloadResult = Try<CrossBool, DownloadError>;

using Action = std::function<void()>;
using ActionInt = std::function<void(int32_t)>;
using ActionBool = std::function<void(bool)>;
using ActionLongLong = std::function<void(int64_t, int64_t)>;
using ActionBoolString = std::function<void(bool, std::string)>;
using ActionCrossBool = std::function<void(CrossBool)>;
using ActionNotify = std::function<void(std::string, std::string, JObject)>;
using ProgressFunc = std::function<DownloadProgress()>;
using ActionProgressFunc = std::function<void(ProgressFunc)>;

// Host listeners handed to the platform side; it calls them by these method names.
class IUserStateListener {
 public:
  virtual ~IUserStateListener() = default;
  virtual void onLogin(AccessToken token) = 0;
  virtual void onLogout() = 0;
};

class IPushListener {
 public:
  virtual ~IPushListener() = default;
  virtual void onConnect() = 0;
  virtual void onDisconnect() = 0;
  virtual void onRespond(std::string ret) = 0;
};

using UserStateListenerPtr = std::shared_ptr<IUserStateListener>;
using PushListenerPtr = std::shared_ptr<IPushListener>;

// How a parameter is taken: scalars by value, everything else by const reference.
template <class T>
using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

}  // namespace DiRaradidozo::OrlixSDK::Services
