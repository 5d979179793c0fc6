// Scripts pose skeletons under Host.Engine: data read from a document, skins copied and worn, bones and
// slots read after the track player applied an animation, and track callbacks as Lua functions, each
// told once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/skeleton/SkeletonFixture.h"
#include "engine/skeleton/Skeleton_lua.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

// Runs short Lua scripts against the engine's script types and compares the text each returns with
// one expected string. SetUp adds the registrations and then builds a machine; Eval puts the arm
// document ahead of the script and hands back its result. Scripts join what they saw into one
// line, so a single comparison covers values, order and number of calls.
class SkeletonLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::AddEngineCoreLua();
    // The skeleton graphic's script type builds on the UI graphic's.
    lua::Vm::AddRegistration(&engine::RegisterUiLua);
    lua::Vm::AddRegistration(&engine::skeleton::RegisterSkeletonLua);
    // Built after the registrations, so that the script types are there when it starts.
    vm = std::make_unique<lua::Vm>();
  }
  void TearDown() override {
    // The machine goes first, so objects still held by scripts are released while the engine
    // fixture stands.
    vm.reset();
    EngineTest::TearDown();
  }
  // Runs `code` with the arm document in the local ARM.
  std::string Eval(const std::string& code) {
    // A long bracket with two equals signs ends only at its matching close, so the JSON's quotes
    // and brackets need no escaping.
    return testsupport::EvalText(*vm,
                                 std::string("local ARM = [==[") + skeleton_test::kArm + "]==]\n" + code);
  }
  std::unique_ptr<lua::Vm> vm;
};

// The updates add up to 2.1 on an unlooped animation 1 long, yet each completion is logged once.
// The rotation reads 45 because half of the -90 swing is added to the setup's 90.
TEST_F(SkeletonLua, TrackCallbacksFireOnceAndPoseTheBones) {
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local data = E.SkeletonData.FromJson(ARM)
    local sk = E.Skeleton.New(data)
    local state = E.AnimationState.New(data)
    local log = {}
    local entry = state:SetAnimation(0, "swing", false)
    entry:OnEvent(function(e, ev)
      log[#log + 1] = string.format("%s@%g:%s", ev.name, ev.time, ev.stringValue)
    end)
    entry:OnComplete(function(e) log[#log + 1] = "done " .. e.animationName end)
    state:OnComplete(function(e) log[#log + 1] = "all " .. e.track end)
    state:Update(0.5)
    state:Apply(sk)
    sk:UpdateWorldTransform()
    local upper, hand = sk:FindBone("upper"), sk:FindSlot("hand")
    local posed = string.format("%g %s", upper.rotation, hand.attachmentName)
    state:Update(0.6)
    state:Update(1)
    return table.concat(log, ",") .. "|" .. posed)"),
            "step@0:,wave@0.5:bye,done swing,all 0|45 fist");
}

// Copying "red" brings one attachment; adding "cuff" and removing "sleeve" leaves the count at 1.
TEST_F(SkeletonLua, SkinsCopyShareAndAreWorn) {
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local data = E.SkeletonData.FromJson(ARM)
    local sleeve = data:FindSlot("sleeve")
    local mine = E.Skin.New("mine")
    mine:CopySkin(data:FindSkin("red"))
    local sk = E.Skeleton.New(data)
    sk:SetSkin(mine)
    local worn = sk.skinName .. " " .. mine.count .. " " .. mine:GetAttachment(sleeve, "sleeve").name
    mine:SetAttachment(sleeve, "cuff", data.defaultSkin:GetAttachment(sleeve, "sleeve"))
    mine:RemoveAttachment(sleeve, "sleeve")
    sk:SetSkin("default")
    return worn .. "|" .. mine.count .. " " .. sk.skinName .. " " .. sk:FindSlot("sleeve").attachmentName)"),
            "mine 1 sleeve|1 default sleeve");
}

// Only the bone is held during the two collections. Its x is 10 scaled by 2, plus 1, hence 21.
TEST_F(SkeletonLua, BonesOutliveTheScriptsSkeletonAndMistakesAreLuaErrors) {
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local data = E.SkeletonData.FromJson(ARM, 2)
    local root = E.Skeleton.New(data):FindBone("root")
    collectgarbage()
    collectgarbage()
    root.x = root.x + 1
    local missing = tostring(E.Skeleton.New(data):FindBone("tail"))
    local state = E.AnimationState.New(data)
    -- a callback holding its own player: closing the machine still frees both
    state:SetAnimation(0, "rest", true):OnComplete(function() state:ClearTracks() end)
    local badName = pcall(state.SetAnimation, state, 0, "fly", true)
    local badDoc = pcall(E.SkeletonData.FromJson, "{")
    return string.format("%g %s %s %s", root.x, missing, tostring(badName), tostring(badDoc)))"),
            "21 nil false false");
}

}  // namespace
