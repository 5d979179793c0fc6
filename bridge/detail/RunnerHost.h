// Where the runner lives and who calls its drain every frame.
#pragma once

namespace Trelvo::Platform {
class RunOnMainThread;
}

namespace Trelvo::Platform::detail {

struct RunnerHost {
  static RunOnMainThread& Instance();
};

}  // namespace Trelvo::Platform::detail
