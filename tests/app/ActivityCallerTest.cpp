// The host message relay's calls into the current activity, in the real JVM with the platform side's
// jar: a script's callAndroid runs the desktop activity's method with the relay's argument, and a call
// the activity cannot take is logged and leaves the JVM fit for the next one.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

#include "app/JniActivityCaller.h"
#include "app/Modules.h"
#include "binding/adapters/HostMessage.h"
#include "bridge/jni/JavaVm.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "lua/Binding.h"
#include "lua/Vm.h"

// The JVM handles SIGSEGV itself; the address sanitizer must leave that signal to it.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

namespace Jni = Trelvo::Platform::Jni;

// What the desktop activity was asked to note since the last look, read from the Java side.
std::vector<std::string> TakeNotes() {
  JNIEnv* env = Jni::JavaVm::Env();
  Jni::LocalFrame frame(env, 8);
  jclass player = env->FindClass("com/kv/orlix/shell/ShellPlayer");
  Jni::ThrowIfPending(env);
  jfieldID field = env->GetStaticFieldID(player, "currentActivity", "Lcom/kv/orlix/shell/ShellActivity;");
  Jni::ThrowIfPending(env);
  jobject activity = env->GetStaticObjectField(player, field);
  jclass c = env->GetObjectClass(activity);
  jmethodID take = env->GetMethodID(c, "takeNotes", "()[Ljava/lang/String;");
  Jni::ThrowIfPending(env);
  auto notes = static_cast<jobjectArray>(env->CallObjectMethod(activity, take));
  Jni::ThrowIfPending(env);
  std::vector<std::string> out;
  for (const auto& note : Jni::FromStringArray(env, notes))
    out.push_back(note ? *note : "(null)");
  return out;
}

class ActivityCallerTest : public EngineTest {
 protected:
  static void SetUpTestSuite() { gameshell::RegisterModules(); }
  void SetUp() override {
    EngineTest::SetUp();
    engine::MainThread::Adopt();
    gameshell::UseJniActivityCaller();
    engine::Debug::SetTerminalSink(false);
    previousLog_ =
        engine::Debug::SetLogCallback([this](const std::string& m, const std::string&, engine::LogType t) {
          if (t == engine::LogType::Error) errors.push_back(m);
        });
    TakeNotes();
  }
  void TearDown() override {
    HostMessage::SetActivityCaller(nullptr);
    engine::Debug::SetLogCallback(previousLog_);
    engine::Debug::SetTerminalSink(true);
    EngineTest::TearDown();
  }

  std::vector<std::string> errors;

 private:
  engine::Debug::Callback previousLog_;
};

TEST_F(ActivityCallerTest, AScriptsCallRunsTheActivitysMethodWithTheEmptyText) {
  auto relay = engine::GameObject::Create("relay")->AddComponent<HostMessage>();
  lua::Vm vm;
  lua::Stack<std::shared_ptr<HostMessage>>::Push(vm.State(), relay);
  lua_setglobal(vm.State(), "relay");
  vm.DoString("relay:callAndroid('note') relay:callAndroid('note')", "=(test)");
  EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ActivityCallerTest, TheCallerHandsOnItsArgumentAsUtf16Text) {
  for (const std::string& argument :
       {std::string("shop:42"), std::string("\xE5\x95\x86\xE5\xBA\x97 \xF0\x9F\x8E\x81")}) {
    gameshell::CallActivity("note", argument);
    EXPECT_EQ(TakeNotes(), std::vector<std::string>{argument});
  }
}

TEST_F(ActivityCallerTest, AMethodTheActivityLacksIsLoggedAndTheNextCallStillArrives) {
  struct Case {
    const char* method;
    const char* named;  // what the logged error must name
  };
  // "takeNotes" exists, but takes no text.
  const std::vector<Case> cases = {
      {"openStore", "openStore"}, {"takeNotes", "takeNotes"}, {"", "callAndroid()"}};
  auto relay = engine::GameObject::Create("relay")->AddComponent<HostMessage>();
  for (const auto& c : cases) {
    errors.clear();
    relay->callAndroid(c.method);
    ASSERT_EQ(errors.size(), 1u) << c.method;
    EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    EXPECT_THROW(gameshell::CallActivity(c.method, ""), std::exception) << c.method;
    relay->callAndroid("note");
    EXPECT_EQ(TakeNotes(), std::vector<std::string>{""}) << c.method;
  }
}

}  // namespace
