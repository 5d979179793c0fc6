// Start-up as the game does it: with the application's choice of the JNI transport, Init builds its
// own bridge over it. Alone in its process, since every bridge over one platform side drains the same
// message queue.
#include <gtest/gtest.h>

#include "app/JniTransport.h"
#include "sdk/SDK.h"
#include "sdk/SDKManager.h"
#include "services/ServicesJvmFixture.h"

namespace {
using namespace services_test;

TEST(SdkManagerStartUp, InitObtainsTheServiceManagerOverTheAndroidTransportAndInitialisesOnce) {
  ConfigureDesktop({{"desktop.initFailures", "2"}});
  gameshell::UseJniTransport();
  int continued = 0;
  SDKManager::Init([&] { ++continued; });
  ASSERT_TRUE(PumpUntil([&] { return continued > 0; }));
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(SDKManager::init);
  auto* manager = dynamic_cast<Orlix::Services::PresetObject::ServiceManagerProxy*>(SDK::_base.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->_ref, -1);
  EXPECT_FALSE(SDKManager::GetKvDeviceId().empty());
}

}  // namespace
