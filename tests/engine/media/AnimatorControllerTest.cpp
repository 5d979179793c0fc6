// Controllers run by an animator with the manual clock: a triggered transition and the events its
// clip calls by name at their clip times, exit-time transitions, each condition mode, cross-fades
// and layers blending the clips' poses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"

using namespace engine;

namespace {

using json = nlohmann::ordered_json;

// Records each event it receives with the game time it came at.
class Receiver : public Behaviour {
 public:
  // The method's name with its argument, and the game time of the call, so one comparison covers
  // which event came and what it carried.
  struct Call {
    std::string what;
    double at;
  };
  void Ping() { calls.push_back({"Ping", Time::time()}); }
  void OnStep(const std::string& foot) { calls.push_back({"OnStep " + foot, Time::time()}); }
  void OnHit(float strength) {
    // std::to_string gives "2.500000" for 2.5 and the first three characters are kept. This suits
    // values with one digit on either side of the point.
    calls.push_back({"OnHit " + std::to_string(strength).substr(0, 3), Time::time()});
  }
  std::vector<Call> calls;
};

// Use loads a controller from its document form, In asks for the current state of the first layer,
// and Receiver sits on the animator's own object to catch clip events. Tests set parameters, step
// the clock with Frame and then look at the state, the calls or the pose.
class AnimatorControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clip events name their method as a string, so each method has to be registered under that
    // name before an event can call it.
    Invokables::Register<Receiver>("Ping", &Receiver::Ping);
    Invokables::Register<Receiver>("OnStep", &Receiver::OnStep);
    Invokables::Register<Receiver>("OnHit", &Receiver::OnHit);
    // Runs a first frame before the animator exists, so that the times measured in the tests come
    // only from their own frames.
    Frame();
    object = GameObject::Create("face");
    receiver = object->AddComponent<Receiver>();
    animator = object->AddComponent<Animator>();
  }
  // The document must load without any complaint; the test of faulty documents therefore calls
  // FromJson itself. A failed ASSERT returns from this helper only, not from the test that called
  // it.
  void Use(const std::string& document) {
    std::string error;
    auto controller = RuntimeAnimatorController::FromJson(json::parse(document), "test", &error);
    ASSERT_EQ(error, "");
    ASSERT_NE(controller, nullptr);
    animator->SetRuntimeAnimatorController(controller);
  }
  // Takes the short name or the name with its layer, such as "Base Layer.right".
  bool In(const std::string& state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }

  std::shared_ptr<GameObject> object;
  std::shared_ptr<Receiver> receiver;
  std::shared_ptr<Animator> animator;
};

TEST_F(AnimatorControllerTest, ATriggeredTransitionPlaysTheClipWhoseEventsFireAtTheirClipTimes) {
  Use(R"({
    "parameters": [{"name": "pop", "type": "trigger"}],
    "states": [
      {"name": "idle", "loop": true, "clip": {"length": 1, "events": [{"time": 0.25, "function": "Ping"}]}},
      {"name": "pop", "clip": {"length": 0.5, "events": [
        {"time": 0.2, "function": "OnStep", "string": "left"}, {"time": 0.4, "function": "OnHit", "float": 2.5}]}}],
    "transitions": [
      {"from": "idle", "to": "pop", "conditions": [{"parameter": "pop", "mode": "if"}]},
      {"from": "pop", "to": "idle", "hasExitTime": true, "exitTime": 1}]
  })");
  // Frames of 0.1 s: idle passes clip time 0.25 in the third.
  const double start = Time::time();
  // The clip stands at 0.1, 0.2 and then 0.3, so the event at 0.25 is passed in the third frame.
  // It is called once in that frame, and the game time it sees is the frame's 0.3, not 0.25.
  for (int i = 0; i < 3; ++i)
    Frame();
  ASSERT_EQ(receiver->calls.size(), 1u);
  EXPECT_EQ(receiver->calls[0].what, "Ping");
  EXPECT_NEAR(receiver->calls[0].at - start, 0.3, 1e-9);

  // The transition happens at the start of the next frame, and pop gets the whole of it: 0.1 s of
  // its 0.5 s length is a normalized time of 0.2.
  animator->SetTrigger("pop");
  Frame();  // the trigger takes idle to pop, which plays its first 0.1 s
  EXPECT_TRUE(In("pop"));
  // ConsumeTrigger returns whether the trigger was set and clears it, so false means that nothing
  // is left to fire a second transition.
  EXPECT_FALSE(animator->ConsumeTrigger("pop")) << "the transition used the trigger up";
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2, 1e-9);
  // Pop was entered in the frame that ended at 0.4. Clip time 0.2 is therefore reached at game
  // time 0.5 and clip time 0.4 at 0.7.
  for (int i = 0; i < 3; ++i)
    Frame();  // clip times 0.2 and 0.4 passed, two frames apart
  ASSERT_EQ(receiver->calls.size(), 3u);
  EXPECT_EQ(receiver->calls[1].what, "OnStep left");
  EXPECT_NEAR(receiver->calls[1].at - start, 0.5, 1e-9);
  EXPECT_EQ(receiver->calls[2].what, "OnHit 2.5");
  EXPECT_NEAR(receiver->calls[2].at - start, 0.7, 1e-9);

  Frame();  // pop reaches its end, and its exit time takes it back
  EXPECT_TRUE(In("idle"));
  // Idle has started over but has not reached its Ping at 0.25, so the count stays at three.
  EXPECT_EQ(receiver->calls.size(), 3u);
}

TEST_F(AnimatorControllerTest, ExitTimeTransitionsFireWhereTheSourceReachesTheirTime) {
  Use(R"({
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "a", "length": 1}, {"name": "b", "length": 2, "loop": false}, {"name": "c", "length": 1}],
    "transitions": [
      {"from": "a", "to": "b", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "go", "mode": "if"}]},
      {"from": "b", "to": "c", "hasExitTime": true, "exitTime": 1.25}]
  })");
  // Six frames of 0.2 s bring the one-second state to 1.2. The normalized time of a looping state
  // goes on past 1, its whole part counting the finished cycles.
  for (int i = 0; i < 6; ++i)
    Frame(0.2);
  EXPECT_TRUE(In("a")) << "exit time 0.5 passed with the condition false";
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.2, 1e-9);
  // Setting the condition after the exit point does not fire the transition late. It has to hold
  // when the exit time is crossed, and in a looping state that chance comes again in each cycle.
  animator->SetBool("go", true);
  Frame(0.2);  // 1.2 → 1.4: this cycle's 0.5 is still ahead
  EXPECT_TRUE(In("a"));
  Frame(0.2);  // 1.4 → 1.6: crossed 1.5, and the 0.1 s after it belongs to b
  EXPECT_TRUE(In("b"));
  // The time left over after the crossing is passed on to the new state: 0.1 s of b's 2 s is 0.05.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05, 1e-9);
  // b does not loop: its exit time past 1 still comes, at 1.25 × 2 s.
  Frame(2.0);
  // b has now run 0.1 + 2.0 = 2.1 s, short of its exit at 2.5 s. The reported time stops at 1,
  // while the time that counts towards the exit runs on.
  EXPECT_TRUE(In("b"));
  EXPECT_DOUBLE_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0) << "held at its end";
  // 2.1 + 0.5 = 2.6 s passes the exit at 2.5 s.
  Frame(0.5);
  EXPECT_TRUE(In("c"));
}

TEST_F(AnimatorControllerTest, EachConditionModeComparesItsParameter) {
  // The value is a double for every type and is converted for the setter that the type calls for.
  // For bool and trigger, anything but 0 means set, and the threshold is not used.
  struct Case {
    const char* mode;
    const char* type;
    double threshold;
    double value;
    bool fires;
  };
  // The rows where value and threshold are equal (3 against 3, 0.5 against 0.5) fix that greater
  // and less are strict.
  const Case cases[] = {
      {"if", "bool", 0, 1, true},           {"if", "bool", 0, 0, false},
      {"ifnot", "bool", 0, 0, true},        {"ifnot", "bool", 0, 1, false},
      {"greater", "int", 3, 4, true},       {"greater", "int", 3, 3, false},
      {"less", "float", 0.5, 0.25, true},   {"less", "float", 0.5, 0.5, false},
      {"equals", "int", 7, 7, true},        {"equals", "int", 7, 6, false},
      {"notequal", "int", 7, 6, true},      {"notequal", "int", 7, 7, false},
      {"greater", "float", -1, -0.5, true}, {"if", "trigger", 0, 1, true},
      {"if", "trigger", 0, 0, false},
  };
  // Every row installs a new controller, which puts the animator back in its first state, a.
  // Without that, a row that fired would leave b current for the next one.
  for (const Case& c : cases) {
    // In a fmt string, doubled braces stand for single ones. The three plain pairs take the type,
    // the mode and the threshold.
    Use(fmt::format(R"({{"parameters": [{{"name": "p", "type": "{}"}}],
                        "states": [{{"name": "a"}}, {{"name": "b"}}],
                        "transitions": [{{"from": "a", "to": "b",
                          "conditions": [{{"parameter": "p", "mode": "{}", "threshold": {}}}]}}]}})",
                    c.type, c.mode, c.threshold));
    const std::string type = c.type;
    if (type == "bool") animator->SetBool("p", c.value != 0);
    if (type == "int") animator->SetInteger("p", static_cast<int>(c.value));
    if (type == "float") animator->SetFloat("p", static_cast<float>(c.value));
    // A trigger can only be set here, so the row that expects no transition leaves it alone.
    if (type == "trigger" && c.value != 0) animator->SetTrigger("p");
    // The transition has neither an exit time nor a duration, so one frame is enough to decide it
    // and finish it.
    Frame();
    EXPECT_EQ(In("b"), c.fires) << c.mode << " " << c.type << " " << c.value << " against " << c.threshold;
  }
}

TEST_F(AnimatorControllerTest, ACrossFadeBlendsTheTwoClipsAndLayersBlendByWeight) {
  // Every curve is flat, so the pose depends on the blend alone and not on how far the clips have
  // played. The two layers move different axes, which lets x show the fade and y the layer weight.
  Use(R"({
    "parameters": [{"name": "go", "type": "trigger"}],
    "layers": [
      {"name": "Base Layer", "states": [
         {"name": "left", "clip": {"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]}]}},
         {"name": "right", "clip": {"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 10], [1, 10]]}]}}],
       "transitions": [{"from": "left", "to": "right", "duration": 1, "conditions": [{"parameter": "go", "mode": "if"}]}]},
      {"name": "Lift", "weight": 0.5, "states": [
         {"name": "up", "clip": {"curves": [{"type": "Transform", "property": "localPosition.y", "keys": [[0, 8], [1, 8]]}]}}]}]
  })");
  Frame();
  EXPECT_NEAR(object->transform()->localPosition().y, 4, 1e-4) << "half of the lift layer's 8 over 0";
  animator->SetTrigger("go");
  // Half of the one-second fade has run: half of left's 0 and half of right's 10 make 5.
  Frame(0.5);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("right"));
  EXPECT_TRUE(In("left")) << "the source stays current while the fade runs";
  EXPECT_NEAR(object->transform()->localPosition().x, 5, 1e-4);
  // The second half completes the fade. Only now does right become the current state, and its 10
  // applies in full.
  Frame(0.5);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(In("Base Layer.right"));
  EXPECT_NEAR(object->transform()->localPosition().x, 10, 1e-4);

  EXPECT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(animator->GetLayerIndex("Lift"), 1);
  // At full weight the lift layer gives its whole 8 where it gave 4 before.
  animator->SetLayerWeight(1, 1);
  animator->SetLayerWeight(0, 0);
  Frame();
  EXPECT_NEAR(object->transform()->localPosition().y, 8, 1e-4);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1) << "the first layer always plays in full";
}

TEST_F(AnimatorControllerTest, PlayJumpsToAStateOnTheLayerThatHasIt) {
  Use(R"({"layers": [{"name": "Base Layer", "states": [{"name": "idle"}]},
                     {"name": "Face", "states": [{"name": "blink", "length": 2, "loop": false}]}]})");
  // Layer -1 looks for the state on all layers and finds it on the second. The jump shows at once,
  // without a frame.
  animator->Play("blink", -1, 0.5);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("blink"));
  EXPECT_TRUE(In("idle"));
  Frame(0.5);
  // Play started blink at half of its 2 s. Another 0.5 s makes 1.5 s, which is 0.75.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.75, 1e-9);
  animator->Play("blink", 0);  // not on the first layer: ignored
  EXPECT_TRUE(In("idle"));
  // A state answers to the hash of its short name and to that of its name with the layer in front.
  EXPECT_TRUE(animator->HasState(1, Animator::StringToHash("blink")));
  EXPECT_TRUE(animator->HasState(1, Animator::StringToHash("Face.blink")));
}

TEST_F(AnimatorControllerTest, ADocumentWithFaultsLoadsWhatItCan) {
  std::string error;
  // The document holds a parameter of unknown type, a state without a name, a transition to a
  // state that does not exist, and one with neither exit time nor condition. Each is left out by
  // itself; state a alone remains.
  auto controller = RuntimeAnimatorController::FromJson(json::parse(R"({
    "parameters": [{"name": "x", "type": "colour"}],
    "states": [{"name": "a"}, {"length": 3}],
    "transitions": [{"from": "a", "to": "nowhere", "hasExitTime": true}, {"from": "a", "to": "a"}]
  })"),
                                                        "faulty", &error);
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(error, "");
  EXPECT_TRUE(controller->parameters().empty());
  EXPECT_EQ(controller->states().size(), 1u);
  // States and transitions given at the top level, outside any "layers" list, end up in the first
  // layer.
  EXPECT_TRUE(controller->layers()[0].transitions.empty());
  // A controller without states gives null instead of an empty controller, so callers have to
  // check the result. The error argument may be left out.
  EXPECT_EQ(RuntimeAnimatorController::FromJson(json::parse(R"({"states": []})"), "empty"), nullptr);
}

}  // namespace
