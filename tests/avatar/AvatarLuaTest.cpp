// A script dressing an avatar by its script names, with a part table, and reading the shared cache.
#include <gtest/gtest.h>

#include <string>

#include "AvatarFixture.h"
#include "avatar/Avatar_lua.h"
#include "engine/bundle/Bundle_lua.h"
#include "engine/media/Renderers_lua.h"
#include "engine/skeleton/Skeleton_lua.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using avatar_test::AvatarTest;

namespace {

// Dresses two avatars from Lua with one part table, so both draw on one skin cache entry, then
// reads part data through the same script bindings.
TEST_F(AvatarTest, ScriptsDressAvatarsWithPartTables) {
  auto a = Avatar("a", true);
  auto b = Avatar("b", true);
  lua::Vm vm;
  testsupport::RegisterEngineCoreLua(vm.State());
  engine::RegisterBundleLua(vm.State());
  engine::RegisterRenderersLua(vm.State());
  engine::RegisterUiLua(vm.State());
  engine::skeleton::RegisterSkeletonLua(vm.State());
  RegisterAvatarLua(vm.State());
  lua::Stack<std::shared_ptr<MySpine>>::Push(vm.State(), a);
  lua_setglobal(vm.State(), "A");
  lua::Stack<std::shared_ptr<MySpine>>::Push(vm.State(), b);
  lua_setglobal(vm.State(), "B");

  // The expected 2 is a refCount of 3 less one, which the script takes off for its own GetSkin and
  // gives back with Remove. A part id of '05' enters the key as 5. The bad sex value raises an
  // error, and pcall catches it so the chunk still reaches its return.
  EXPECT_EQ(testsupport::EvalText(vm, R"(
    local parts = {sex = '2', hair = '201', top = '1003'}
    A:UpdateSkin(parts)
    B:UpdateSkin(parts)
    local obj = Host.SkinManager.GetSkin(A.heldKey)
    local shared = obj.refCount - 1
    Host.SkinManager.Remove(A.heldKey)
    local ok, err = pcall(A.UpdateSkin, A, {sex = 'two'})
    return A.heldKey .. ' ' .. shared .. ' ' .. tostring(obj.tex ~= nil) .. ' ' .. A:GetKey({sex = '1', x = '05'})
      .. ' ' .. tostring(ok) .. ' ' .. Host.MySpine.GetSpritePath('left_foot_2', '5', 2)
  )"),
            "512-2-201-1003-1 2 true 512-1-5-1 false images/avata/spine/2/foot/5_right.png");
  // The match is on exact text: keys come back sorted, though the file lists y first.
  EXPECT_EQ(
      testsupport::EvalText(vm, "return Host.MyUtils.AttachmentManager.GetAttachmentData(2, 'hair', '201')"),
      R"({"height":20,"width":30,"y":10})");
  // hair_2_9 holds text that does not parse, so the script gets nil.
  EXPECT_EQ(testsupport::EvalText(
                vm, "return tostring(Host.MyUtils.AttachmentManager.GetAttachmentData(2, 'hair', '9'))"),
            "nil");
}

}  // namespace
