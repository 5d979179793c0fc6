// A small arm of three bones with two slots, a skin and a few animations, shared by the skeleton suites.
#pragma once

#include <memory>

#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

// root at (10, 0); upper arm turned 90 degrees, scaled 2 along its length; forearm 5 units along it.
inline constexpr const char* kArm = R"({
  "skeleton": {"name": "arm"},
  "bones": [
    {"name": "root", "x": 10},
    {"name": "upper", "parent": "root", "length": 5, "rotation": 90, "scaleX": 2},
    {"name": "fore", "parent": "upper", "x": 5, "length": 4}
  ],
  "slots": [
    {"name": "sleeve", "bone": "upper", "attachment": "sleeve"},
    {"name": "hand", "bone": "fore", "attachment": "hand", "color": "ff000080"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "sleeve": {"sleeve": {"width": 10, "height": 4}},
      "hand": {"hand": {"width": 3, "height": 3}, "fist": {"width": 2, "height": 2}}
    }},
    {"name": "red", "attachments": {"sleeve": {"sleeve": {"path": "sleeve-red", "width": 10, "height": 4}}}}
  ],
  "events": {"step": {"int": 1}, "wave": {"string": "hi"}},
  "animations": {
    "swing": {
      "bones": {
        "upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": -90}]},
        "root": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 4, "y": 2}]},
        "fore": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 1}]}
      },
      "slots": {
        "hand": {"attachment": [{"time": 0.5, "name": "fist"}],
                 "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}
      },
      "events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "wave", "string": "bye"}]
    },
    "rest": {"bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 0}]}}}
  }
})";

inline std::shared_ptr<engine::skeleton::SkeletonData> Arm(float scale = 1) {
  return engine::skeleton::SkeletonJson(scale).Read(kArm);
}

}  // namespace skeleton_test
