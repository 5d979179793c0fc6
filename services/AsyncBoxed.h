// The value-or-error pair of the download results, beside the bridge's boxed values (bridge/Boxed.h)
// that the async model's results use for bool and "no value".
#pragma once

#include <utility>

#include "bridge/Boxed.h"
#include "bridge/RecordJson.h"

namespace DiRaradidozo::OrlixSDK::Services {

// A value or an error in one record.
template <class T0, class T1>
struct Try {
  T1 err{};
  T0 val{};
  Try() = default;
  Try(T0 value, T1 error) : err(std::move(error)), val(std::move(value)) {}
};

}  // namespace DiRaradidozo::OrlixSDK::Services

namespace Trelvo::Cross {
template <class T0, class T1>
struct RecordFields<::DiRaradidozo::OrlixSDK::Services::Try<T0, T1>> {
  using R = ::DiRaradidozo::OrlixSDK::Services::Try<T0, T1>;
  static constexpr auto fields = std::make_tuple(Field(&R::err, "err"), Field(&R::val, "val"));
};
}  // namespace Trelvo::Cross
