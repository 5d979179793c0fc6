// AdapterComponents: the adapters' type names.
#include "binding/adapters/AdapterComponents.h"

#include "binding/adapters/ActiveAdapter.h"
#include "binding/adapters/AnimationAdapter.h"
#include "binding/adapters/AnimationEventAdapter.h"
#include "binding/adapters/AnimationStateAdapter.h"
#include "binding/adapters/AnimatorAdapter.h"
#include "binding/adapters/AnmationJump.h"
#include "binding/adapters/ButtonAdapter.h"
#include "binding/adapters/ColorAdapter.h"
#include "binding/adapters/ComponentAdapter.h"
#include "binding/adapters/DropdownAdapter.h"
#include "binding/adapters/DropdownOptionsAdapter.h"
#include "binding/adapters/GradientAdpater.h"
#include "binding/adapters/HostMessage.h"
#include "binding/adapters/ImageAdapter.h"
#include "binding/adapters/IndexAdapter.h"
#include "binding/adapters/InputEventAdapter.h"
#include "binding/adapters/InputFieldAdapter.h"
#include "binding/adapters/MaterialAdapter.h"
#include "binding/adapters/MyTextAdapter.h"
#include "binding/adapters/ObjAdapter.h"
#include "binding/adapters/PosAdapter.h"
#include "binding/adapters/SliderAdapter.h"
#include "binding/adapters/SliderMaxValueAdapter.h"
#include "binding/adapters/SpineAdapter.h"
#include "binding/adapters/SpineAssetAdapter.h"
#include "binding/adapters/SpineAvataAdapter.h"
#include "binding/adapters/TabPannelAdapter.h"
#include "binding/adapters/TextAdapter.h"
#include "binding/adapters/TiggerAdapter.h"
#include "binding/adapters/TouchMoveAdapter.h"
#include "binding/adapters/TransformAdapter.h"
#include "binding/adapters/ViewBinding.h"
#include "engine/core/ComponentRegistry.h"

namespace Morvel {

namespace {

template <typename T>
void Register() {
  engine::ComponentRegistry::Register<T>(T::TYPE_NAME);
}

}  // namespace

// A new adapter needs its include above and a line here before scene documents can build it by
// name. The Raw adapters have no line because scripts create them with a target and a path through
// the New functions in Adapters_lua.cpp.
void RegisterAdapterComponents() {
  Register<ActiveAdapter>();
  Register<AnimationAdapter>();
  Register<AnimationStateAdapter>();
  Register<AnimatorAdapter>();
  Register<ColorAdapter>();
  Register<ComponentAdapter>();
  Register<GradientAdpater>();
  Register<ImageAdapter>();
  Register<IndexAdapter>();
  Register<MaterialAdapter>();
  Register<MyTextAdapter>();
  Register<ObjAdapter>();
  Register<PosAdapter>();
  Register<SliderAdapter>();
  Register<SliderMaxValueAdapter>();
  Register<SpineAssetAdapter>();
  Register<SpineAvataAdapter>();
  Register<TabPannelAdapter>();
  Register<TextAdapter>();
  Register<TransformAdapter>();
  Register<ButtonAdapter>();
  Register<DropdownAdapter>();
  Register<DropdownOptionsAdapter>();
  Register<InputFieldAdapter>();
  Register<InputEventAdapter>();
  Register<TiggerAdapter>();
  Register<TouchMoveAdapter>();
  Register<AnimationEventAdapter>();
  Register<SpineAdapter>();
  // The short name first, so the full one is the name the type reports.
  engine::ComponentRegistry::Register<WexelAdapter::ViewBinding>(WexelAdapter::ViewBinding::SHORT_NAME);
  Register<WexelAdapter::ViewBinding>();
  Register<AnmationJump>();
  Register<HostMessage>();
  // Clip events find their method through engine::Invokables, a table apart from the component
  // registry. Registering the class above makes it buildable, but only this call gives a clip
  // event the "TiggerEvent" name to reach.
  AnimationEventAdapter::RegisterInvokables();
}

}  // namespace Morvel
