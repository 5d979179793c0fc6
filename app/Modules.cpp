// The table of the shell's modules and the one place that applies it.
#include "app/Modules.h"

#include "assets/AssetManager_lua.h"
#include "assets/Common_lua.h"
#include "assets/i18n/I18nManager_lua.h"
#include "assets/update/Updater.h"
#include "avatar/AvatarComponents.h"
#include "avatar/Avatar_lua.h"
#include "binding/Binding_lua.h"
#include "binding/adapters/AdapterComponents.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/chat/ChatComponents.h"
#include "binding/chat/Chat_lua.h"
#include "binding/controls/PickerComponents.h"
#include "binding/controls/Pickers_lua.h"
#include "binding/lists/ListComponents.h"
#include "binding/lists/Lists_lua.h"
#include "boot/GlobalHost.h"
#include "boot/GlobalHost_lua.h"
#include "boot/LoadingScreens.h"
#include "boot/LuaBehaviours_lua.h"
#include "boot/MainLuaBehaviour.h"
#include "boot/MyLuaBehaviour.h"
#include "crypto/MySecurity_lua.h"
#include "diagnostics/ScreenLoger.h"
#include "diagnostics/ScreenLoger_lua.h"
#include "engine/bundle/Bundle_lua.h"
#include "engine/core/Device_lua.h"
#include "engine/core/IntList_lua.h"
#include "engine/core/Math_lua.h"
#include "engine/core/Objects_lua.h"
#include "engine/core/Resources_lua.h"
#include "engine/core/Routine_lua.h"
#include "engine/core/Services_lua.h"
#include "engine/imgui/GUI_lua.h"
#include "engine/imgui/ImguiComponents.h"
#include "engine/media/AnimationAssets.h"
#include "engine/media/Animation_lua.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Media_lua.h"
#include "engine/media/RendererComponents.h"
#include "engine/media/Renderers_lua.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/Skeleton_lua.h"
#include "engine/tween/Tween_lua.h"
#include "engine/ui/ControlComponents.h"
#include "engine/ui/Controls_lua.h"
#include "engine/ui/FormComponents.h"
#include "engine/ui/Forms_lua.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiRendering_lua.h"
#include "engine/ui/UiTweens_lua.h"
#include "engine/ui/Ui_lua.h"
#include "engine/web/WWW_lua.h"
#include "engine/web/WebRequest_lua.h"
#include "lua/Delegates_lua.h"
#include "net/Net.h"
#include "net/Net_lua.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKManager_lua.h"
#include "widgets/ButtonComponents.h"
#include "widgets/Buttons_lua.h"
#include "widgets/ColorManager_lua.h"
#include "widgets/DrawingComponents.h"
#include "widgets/Drawing_lua.h"
#include "widgets/EmojiText.h"
#include "widgets/EmojiText_lua.h"
#include "widgets/I18nText.h"
#include "widgets/I18nText_lua.h"
#include "widgets/MyGradient.h"
#include "widgets/MyGradient_lua.h"
#include "widgets/MyOutline.h"
#include "widgets/MyOutline_lua.h"
#include "widgets/WidgetComponents.h"
#include "widgets/Widgets_lua.h"

namespace gameshell {
namespace {

// clang-format off
constexpr Module MODULES[] = {
  // name                        component types                      script bindings
  {"crypto",                    nullptr,                             &MyUtils::RegisterMySecurityLua},
  {"lua delegates",              nullptr,                             &lua::RegisterDelegatesLua},
  {"engine/core maths",          nullptr,                             &engine::RegisterMathLua},
  {"engine/core routines",       nullptr,                             &engine::RegisterRoutineLua},
  {"engine/core objects",        nullptr,                             &engine::RegisterObjectsLua},
  {"engine/core services",       nullptr,                             &engine::RegisterServicesLua},
  {"engine/core device",         nullptr,                             &engine::RegisterDeviceLua},
  {"engine/core int lists",      nullptr,                             &engine::RegisterIntListLua},
  {"engine/bundle",              nullptr,                             &engine::RegisterBundleLua},
  {"engine/core resources",      nullptr,                             &engine::RegisterResourcesLua},
  {"engine/web",                 nullptr,                             &engine::RegisterWebRequestLua},
  {"engine/web legacy fetch",    nullptr,                             &engine::RegisterWWWLua},
  {"engine/tween",               nullptr,                             &engine::RegisterTweenLua},
  {"engine/media",               &engine::RegisterMediaComponents,    &engine::RegisterMediaLua},
  {"engine/media renderers",     &engine::RegisterRendererComponents, &engine::RegisterRenderersLua},
  {"engine/media animation",     &engine::RegisterAnimationTypes,     &engine::RegisterAnimationLua},
  {"engine/ui",                  &engine::RegisterUiComponents,       &engine::RegisterUiLua},
  {"engine/ui text",             &engine::RegisterTextComponents,     nullptr},
  {"engine/ui controls",         &engine::RegisterControlComponents,  &engine::RegisterControlsLua},
  {"engine/ui forms",            &engine::RegisterFormComponents,     &engine::RegisterFormsLua},
  {"engine/ui rendering",        nullptr,                             &engine::RegisterUiRenderingLua},
  {"engine/skeleton",            &engine::skeleton::RegisterSkeletonTypes, &engine::skeleton::RegisterSkeletonLua},
  {"engine/imgui",               &engine::RegisterImguiComponents,    &engine::RegisterGUILua},
  {"engine/ui tweens",           &engine::RegisterTweenComponents,    &engine::RegisterUiTweensLua},
  {"sdk",                        &SDKManager::Register,               &sdk::RegisterSDKManagerLua},
  {"assets common",              nullptr,                             &MyUtils::RegisterCommonLua},
  {"assets",                     nullptr,                             &MyUtils::RegisterAssetManagerLua},
  {"assets/update",              &MyUtils::Updater::Register,         nullptr},
  {"assets/i18n",                nullptr,                             &RegisterI18nManagerLua},
  {"net",                        &Net::Register,                      &RegisterNetLua},
  {"widgets",                    &RegisterWidgetComponents,           &RegisterWidgetsLua},
  {"widgets palette",            nullptr,                             &MyUtils::RegisterColorManagerLua},
  {"widgets gradient",           &MyUtils::MyGradient::RegisterType,  &RegisterMyGradientLua},
  {"widgets text",               &I18nText::RegisterType,             &RegisterI18nTextLua},
  {"widgets emoji",              &EmojiText::RegisterType,            &RegisterEmojiTextLua},
  {"widgets outline",            &MyOutline::RegisterType,            &RegisterMyOutlineLua},
  {"widgets buttons",            &RegisterButtonComponents,           &RegisterButtonsLua},
  {"widgets drawing",            &RegisterDrawingComponents,          &RegisterDrawingLua},
  {"avatar",                     &RegisterAvatarComponents,           &RegisterAvatarLua},
  {"binding",                    nullptr,                             &RegisterBindingLua},
  {"binding adapters",           &Morvel::RegisterAdapterComponents,  &RegisterAdaptersLua},
  {"binding controls",           &RegisterPickerComponents,           &RegisterPickersLua},
  {"binding lists",              &RegisterListComponents,             &RegisterListsLua},
  {"binding chat",               &RegisterChatComponents,             &RegisterChatLua},
  {"boot global host",           &GlobalHost::RegisterType,           &RegisterGlobalHostLua},
  {"boot main view",             &MainLuaBehaviour::RegisterType,     &RegisterLuaBehavioursLua},
  {"boot view",                  &MyLuaBehaviour::RegisterType,       nullptr},
  {"boot loading screens",       &RegisterLoadingScreens,             nullptr},
  {"diagnostics",                &ScreenLoger::RegisterType,          &RegisterScreenLogerLua},
};
// clang-format on

}  // namespace

// The span views the constexpr array itself, so nothing is copied or allocated, and it stays valid
// for the whole process because the table has static storage. Reading it registers nothing, so it
// can be called before or after RegisterModules().
std::span<const Module> Modules() {
  // The span takes its length from the array's type, so a row added to the table needs no count
  // changed here. Its elements are const, so a caller can walk the rows but not swap a function
  // pointer.
  return MODULES;
}

// Shell::Boot calls this once settings and overrides are applied, and ScriptCommand::Run calls it
// again after booting. With a package, the script run's call is therefore the second one and
// returns at once; without a package, Boot is skipped and that call does the work. In both
// commands it has to come before the first scene is loaded or GlobalHost is added to an object,
// since component types must be known by then and bindings reach just the Lua machines made later.
void RegisterModules() {
  // The flag lasts for the process, not for one Shell, so a second Shell in the same process finds
  // the modules already registered. It is a plain bool read and written without a lock, so calls
  // must come from one thread; Shell::Boot and ScriptCommand::Run both call on the thread that
  // went through MainThread::Adopt().
  static bool registered = false;
  // Returning here skips the SetSdk wiring below as well as the loop. Without this, a packaged
  // script run would go through the table twice and hand each bindings function to AddRegistration
  // twice.
  if (registered) return;
  // Set before the loop rather than after it, so a registration function that led back here would
  // return at once instead of starting the table again from the top. It also means that if a
  // registration throws, a later call does not resume or repeat the table.
  registered = true;
  // A row is finished, component types first and then bindings, before the next one starts, so a
  // registration function can count on the rows above it and not on those below. For example,
  // "engine/ui" is done before "engine/ui controls", and "sdk" before "assets/update". Moving a
  // row changes this order for both of its columns.
  for (const Module& module : MODULES) {
    // Component types are registered right here, during the call. The null test is needed because
    // calling through a null function pointer is undefined, and rows such as "crypto" and
    // "engine/tween" have no component types: for "crypto" this step is skipped and just its
    // bindings are added.
    if (module.components != nullptr) module.components();
    // Here the function pointer is handed over instead of being called, as there may be no Lua
    // machine yet. Rows such as "engine/ui text" and "boot view" have null bindings: for "boot
    // view" the component type is registered above and nothing is added here.
    if (module.bindings != nullptr) lua::Vm::AddRegistration(module.bindings);
  }
  // The updater asks the platform for its expansion files through the SDK manager, and has the
  // platform side start while it updates.
  MyUtils::Updater::SetSdk({&SDKManager::Init, &SDKManager::IsObbExist, &SDKManager::DownloadObb,
                            &SDKManager::Relaunch, &SDKManager::PrepareTransport});
}

}  // namespace gameshell
