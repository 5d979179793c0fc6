// The reference record that names an object of one side on the wire: {"__ref":id,"__type":tag}.
#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "bridge/Api.h"

namespace Trelvo::Cross::Bean {

struct RefObject {
  int64_t _ref = Api::GlobalDefine::REF_DEFAULT;  // "__ref" on the wire
  std::string _type;                              // "__type" on the wire

  // A record naming a host object.
  static RefObject Engine(int64_t fieldRef) {
    return RefObject{fieldRef, std::string(Api::GlobalDefine::TYPE_ENGINE)};
  }

  // Keys in this order: "__ref" then "__type".
  std::string ToJson() const {
    return fmt::format(R"({{"__ref":{},"__type":{}}})", _ref, Json(_type).dump());
  }
};

}  // namespace Trelvo::Cross::Bean
