// The shell's table of modules: applied once, it gives scripts every Host table `gameshell script`
// exposes and makes every component type of the shell known by name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Modules.h"
#include "boot/GlobalHost.h"
#include "engine/core/ComponentRegistry.h"
#include "lua/Error.h"
#include "lua/Vm.h"
#include "support/LuaText.h"

namespace {

// Checks the shell's module table from two sides, with hand-written rows that pair a module's name
// with something it should provide. One list holds Lua expressions that are evaluated in a fresh
// machine, the other holds component type names that are looked up in the component registry.
// Registration happens once for the suite, before the tests, and they rely on its result without
// registering anything themselves. The last test compares the module names in both lists with the
// table itself, so a module added to the table needs a row here, and a row whose module is renamed
// or removed fails.
struct Exposed {
  // Must match a name in the module table exactly. The reachability test only prints it on
  // failure; the coverage test is what compares it.
  const char* module;
  const char* name;  // a Lua expression under Host that is a table or a function
};

// A few representative names of each module, as scripts reach them.
const Exposed EXPOSED[] = {
    {"crypto", "Host.MyUtils.MySecurity.AesDecrypt"},
    {"engine/core maths", "Host.Engine.Vector3"},
    {"engine/core maths", "Host.Engine.Mathf"},
    {"engine/core routines", "Host.Engine.WaitForSeconds"},
    {"engine/core routines", "Host.Engine.Coroutine"},
    {"engine/core objects", "Host.Engine.GameObject.Find"},
    {"engine/core objects", "Host.Engine.ObjectTemplate"},
    {"engine/core objects", "Host.Engine.SceneManager.LoadScene"},
    {"engine/core services", "Host.Engine.Debug.Log"},
    {"engine/core services", "Host.Engine.Application"},
    {"engine/core device", "Host.Engine.SystemInfo"},
    {"engine/core device", "Host.Engine.PlayerPrefs.GetString"},
    {"engine/bundle", "Host.Engine.TextAsset"},
    {"engine/bundle", "Host.Engine.AssetBundleManifest"},
    {"engine/web", "Host.Engine.WebRequest"},
    {"engine/tween", "Host.Engine.Tweens"},
    {"engine/media", "Host.Engine.AudioSource"},
    {"engine/bundle", "Host.Engine.AudioClip"},
    {"engine/media", "Host.Engine.Video.VideoPlayer"},
    {"engine/media animation", "Host.Engine.AnimationCurve.EaseInOut"},
    {"engine/ui", "Host.Engine.UI.Text"},
    {"engine/ui", "Host.Engine.Input"},
    {"engine/ui controls", "Host.Engine.UI.Slider"},
    {"engine/ui controls", "Host.Engine.UI.ScrollRect"},
    {"engine/ui controls", "Host.Engine.UI.ToggleGroup"},
    {"engine/skeleton", "Host.Engine.SkeletonData.FromJson"},
    {"engine/skeleton", "Host.Engine.AnimationState"},
    {"engine/skeleton", "Host.Engine.SkeletonGraphic"},
    {"engine/imgui", "Host.Engine.GUI.Window"},
    {"engine/imgui", "Host.Engine.GUILayout.Button"},
    {"engine/imgui", "Host.Engine.Event"},
    {"engine/ui tweens", "Host.Engine.TweenAnimation"},
    {"engine/ui tweens", "Host.Engine.Tweens.Fade"},
    {"engine/ui forms", "Host.Engine.UI.InputField"},
    {"engine/ui forms", "Host.Engine.UI.Dropdown.OptionData"},
    {"engine/ui forms", "Host.Engine.UI.LayoutRebuilder.ForceRebuildLayoutImmediate"},
    {"sdk", "Host.SDKManager"},
    {"assets common", "Host.MyUtils.Common.StrReplace"},
    {"assets", "Host.MyUtils.AssetManager.LoadText"},
    {"assets/i18n", "Host.I18nManager"},
    {"assets/i18n", "Host.MyUtils.FontManager"},
    {"net", "Host.Net"},
    {"widgets", "Host.AudioManager"},
    {"widgets", "Host.VideoMng"},
    {"widgets palette", "Host.MyUtils.ColorManager.GetColorById"},
    {"widgets palette", "Host.Engine.Gradient"},
    {"widgets text", "Host.I18nText"},
    {"widgets emoji", "Host.EmojiText"},
    {"widgets outline", "Host.MyOutline"},
    {"widgets gradient", "Host.MyUtils.MyGradient"},
    {"widgets gradient", "Host.MyUtils.GradientBlend"},
    {"widgets buttons", "Host.MyTabPannel"},
    {"widgets buttons", "Host.MyStream.New"},
    {"widgets drawing", "Host.Guide"},
    {"widgets drawing", "Host.MapScrollView"},
    {"avatar", "Host.MySpine"},
    {"avatar", "Host.MyUtils.AttachmentManager.GetAttachmentData"},
    {"binding", "Host.Morvel.Context"},
    {"binding", "Host.ContextManager"},
    {"binding adapters", "Host.Morvel.TextAdapter"},
    {"binding adapters", "Host.Morvel.WexelAdapter.ViewBinding"},
    {"binding adapters", "Host.HostMessage"},
    {"binding adapters", "Host.Morvel.SpineAdapter"},
    {"binding controls", "Host.MyScrollBar"},
    {"binding controls", "Host.MySlider"},
    {"binding lists", "Host.LoopListAdapterV2"},
    {"binding chat", "Host.ChatLoopListAdapter"},
    {"boot global host", "Host._G.IsNull"},
    {"boot global host", "Host.Lua.Vm"},
    {"boot main view", "Host.MainLuaBehaviour"},
    {"boot main view", "Host.MyLuaBehaviour"},
    {"boot main view", "Host.MyInjection"},
    {"lua delegates", "Host.Lua.ActionDouble"},
    {"lua delegates", "Host.Lua.UiAction"},
    {"engine/core int lists", "Host.Engine.IntList"},
    {"engine/core resources", "Host.Engine.Resources.Load"},
    {"engine/web legacy fetch", "Host.Engine.WWW"},
    {"engine/media renderers", "Host.Engine.Material"},
    {"engine/media renderers", "Host.Engine.Shader.Find"},
    {"engine/ui rendering", "Host.Engine.AdditionalCanvasShaderChannels"},
    {"diagnostics", "Host.ScreenLoger"},
};

// Pairs a module with one component type it registers. This list is separate from the one above
// because a type's registered name need not be its path in Lua: "VideoPlayer" here is reached
// there as Host.Engine.Video.VideoPlayer.
struct Component {
  const char* module;
  // Looked up as one whole string, so a dot, as in "MyUtils.Updater", is part of the name and not
  // a step into a table.
  const char* type;
};

// Each module's component types, by the names scene documents use.
const Component COMPONENTS[] = {
    {"engine/media", "AudioSource"},
    {"engine/media", "VideoPlayer"},
    {"engine/media", "Animator"},
    {"engine/ui", "Canvas"},
    {"engine/ui", "Image"},
    {"engine/ui", "Button"},
    {"engine/ui", "EventSystem"},
    {"engine/ui text", "Text"},
    {"engine/ui controls", "Scrollbar"},
    {"engine/ui controls", "Slider"},
    {"engine/ui controls", "ScrollRect"},
    {"engine/ui controls", "Toggle"},
    {"engine/ui controls", "ToggleGroup"},
    {"engine/skeleton", "SkeletonGraphic"},
    {"engine/imgui", "GUISkin"},
    {"engine/ui tweens", "TweenAnimation"},
    {"engine/ui forms", "InputField"},
    {"engine/ui forms", "Dropdown"},
    {"engine/ui forms", "VerticalLayoutGroup"},
    {"engine/ui forms", "Mask"},
    {"sdk", "SDKManager"},
    {"assets/update", "MyUtils.Updater"},
    {"net", "Net"},
    {"widgets", "AudioManager"},
    {"widgets", "MySound"},
    {"widgets", "VideoMng"},
    {"widgets gradient", "MyGradient"},
    {"widgets text", "I18nText"},
    {"widgets emoji", "EmojiText"},
    {"widgets outline", "MyOutline"},
    {"widgets buttons", "MyTabPannel"},
    {"widgets buttons", "MyEvent"},
    {"widgets drawing", "CircleImage"},
    {"widgets drawing", "Guide"},
    {"avatar", "MySpine"},
    {"avatar", "SkinManager"},
    {"binding adapters", "Morvel.TextAdapter"},
    {"binding adapters", "Morvel.ObjAdapter"},
    {"binding adapters", "Morvel.WexelAdapter.ViewBinding"},
    {"binding adapters", "Morvel.SpineAssetAdapter"},
    {"binding controls", "MyScrollBar"},
    {"binding controls", "MySlider"},
    {"binding chat", "ChatHistroyDataAdapter"},
    {"boot global host", "_G"},
    {"boot main view", "MainLuaBehaviour"},
    {"boot view", "MyLuaBehaviour"},
    {"boot loading screens", "PreLoader"},
    {"boot loading screens", "MyLoading"},
    {"engine/media renderers", "LineRenderer"},
    {"engine/media renderers", "ParticleSystem"},
    {"engine/media renderers", "Light"},
    {"diagnostics", "ScreenLoger"},
};

// Holds no state for each test. What the tests share is the registration done once for the suite.
class ModulesTest : public ::testing::Test {
 protected:
  // GoogleTest calls this static function once, before the first test of the suite, so each test
  // also passes or fails on the state left by the repeated call. The tests therefore do not depend
  // on their order, and one can be run alone with a filter.
  static void SetUpTestSuite() {
    gameshell::RegisterModules();
    gameshell::RegisterModules();  // a second call changes nothing
  }
};

TEST_F(ModulesTest, ScriptsReachEachModulesNamesUnderHost) {
  // One machine serves all the rows. The expressions only read names, so one row does not affect
  // the next.
  lua::Vm vm;
  for (const Exposed& exposed : EXPOSED) {
    std::string kind;
    try {
      // For "Host.Engine.Mathf" the chunk is "return type(Host.Engine.Mathf)", which should give
      // "table". A missing last name gives "nil" without an error, while a missing table on the
      // way, such as GameObject in "Host.Engine.GameObject.Find", makes Lua raise an error when it
      // is indexed.
      kind = testsupport::EvalText(vm, std::string("return type(") + exposed.name + ")", "=(modules)");
    } catch (const lua::Error& e) {
      // The error text takes the place of the type, so the check below fails and prints it, and
      // the loop goes on to the remaining rows.
      kind = e.what();
    }
    // A type called as a constructor may be a plain function or a table, so both pass. Anything
    // else, such as "nil" or "userdata", fails.
    EXPECT_TRUE(kind == "table" || kind == "function")
        << exposed.name << " of module " << exposed.module << " is " << kind;
  }
}

// Needs no Lua machine: the registry is asked directly, by the names that scene documents use.
TEST_F(ModulesTest, EachModulesComponentTypesAreKnownByName) {
  for (const Component& component : COMPONENTS)
    EXPECT_TRUE(engine::ComponentRegistry::IsRegistered(component.type))
        << component.type << " of module " << component.module;
  // The global host starts before the views that use it.
  EXPECT_EQ(engine::ComponentRegistry::ExecutionOrder(GlobalHost::SCRIPT_NAME), GlobalHost::EXECUTION_ORDER);
}

// Compares two sets of names in both directions: each module in the table needs a row in at least
// one list, and each name used in the rows must be in the table.
TEST_F(ModulesTest, EveryModuleIsCoveredHereAndEveryCaseNamesAModule) {
  // A set, because a module may have several rows and may appear in both lists, as "engine/media"
  // does.
  std::set<std::string> named;
  for (const Exposed& exposed : EXPOSED)
    named.insert(exposed.module);
  // Both lists have to be merged before comparing: "crypto" has rows only among the Lua names, and
  // "engine/ui text" only among the component types.
  for (const Component& component : COMPONENTS)
    named.insert(component.module);
  std::set<std::string> inTable;
  for (const gameshell::Module& module : gameshell::Modules()) {
    // insert returns false in second when the name is already there, so a repeated module is
    // reported at its second entry.
    EXPECT_TRUE(inTable.insert(module.name).second) << module.name << " is in the table twice";
    // Either hook may be null, since a module can add only component types or only Lua names, but
    // not both.
    EXPECT_TRUE(module.components != nullptr || module.bindings != nullptr) << module.name << " adds nothing";
    EXPECT_TRUE(named.contains(module.name)) << module.name << " has no case in this test";
  }
  // Catches a misspelt module in a row. The first two tests would still pass with it, because they
  // use the module only in their failure messages.
  for (const std::string& name : named)
    EXPECT_TRUE(inTable.contains(name)) << name << " is not a module of the table";
}

}  // namespace
