// The Android transport: the platform side's operations "invoke", "consume" and "unref" reached over
// JNI, as static operations of the adapter class "com.kv.orlix.cross.zorbin.ZorbinCrossAdapter"
// (AndroidRemotePlatform) or as instance operations of the engine's current activity object
// (AndroidRemotePlatformOld). On a phone the JVM is the app's; on the desktop it is started in-process.
#pragma once

#include <memory>
#include <string>

#include "bridge/ChannelRemotePlatform.h"
#include "bridge/CrossFacadeFactory.h"

namespace Trelvo::Platform {

class AndroidRemotePlatform : public ChannelRemotePlatform {
 public:
  static constexpr const char* ADAPTER_CLASS = "com.kv.orlix.cross.zorbin.ZorbinCrossAdapter";

  // Main thread: looks up the adapter class and registers the poll function with the runner.
  AndroidRemotePlatform();

  // A new transport and context (no preset object).
  static std::shared_ptr<Cross::Export::ICrossFacade> Create();
};

class AndroidRemotePlatformOld : public ChannelRemotePlatform {
 public:
  // The class that publishes the current activity, and its static field.
  static constexpr const char* PLAYER_CLASS = "com.kv.orlix.shell.ShellPlayer";
  static constexpr const char* ACTIVITY_FIELD = "currentActivity";

  // Main thread: reads the current activity object and registers the poll function.
  AndroidRemotePlatformOld();

  static std::shared_ptr<Cross::Export::ICrossFacade> Create();
};

}  // namespace Trelvo::Platform
