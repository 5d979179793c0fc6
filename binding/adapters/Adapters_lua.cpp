// Exposes the value and event adapters to the binding module and to scripts.
#include "binding/adapters/Adapters_lua.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "binding/adapters/RawButtonAdapter.h"
#include "binding/adapters/RawDropdownAdapter.h"
#include "binding/adapters/RawInputFieldAdapter.h"
#include "binding/adapters/RawTextAdapter.h"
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
#include "lua/Binding.h"

namespace {

using namespace Morvel;

// An adapter class under its scene name, below AdapterBase (or RawAdapterBase), with `Target`.
template <typename A, typename Base = AdapterBase>
lua::Class<A> AdapterClass(lua_State* L, const char* name) {
  lua::Class<A> c(L, name);
  // The template keyword is required because the type of c depends on A; without it the angle
  // bracket would parse as a comparison.
  c.template Base<Base>();
  return c;
}

// The setter takes its parameter type from the member itself, so one helper serves animators,
// buttons and game objects alike. Assigning from a script only swaps the pointer: it neither
// applies the last value to the new target nor repeats what an adapter did in Start.
template <typename A>
void AddTarget(lua::Class<A>& c) {
  c.Property(
      "Target", [](const A& a) { return a.Target; },
      [](A& a, decltype(std::declval<A&>().Target) target) { a.Target = std::move(target); });
}

// `Value` is what the binding module writes; reading it gives nil, as adapters keep no copy.
template <typename A, typename V>
void AddValue(lua::Class<A>& c) {
  // The getter's optional is always empty, so its bool type carries no meaning. The setter calls
  // SetValue directly, which means that the work and any exception from it happen during the
  // script's assignment. V has to be spelled out by the caller, since nothing in the argument c
  // lets it be deduced.
  c.Property(
      "Value", [](const A&) { return std::optional<bool>(); }, [](A& a, V v) { a.SetValue(std::move(v)); });
}

template <typename A, typename T>
void AddValueChange(lua::Class<A>& c) {
  // T is the single argument the callback receives, for instance int for a dropdown's index type
  // and std::string for an input field. The getter lambda states no return type, so it hands back
  // a copy of the stored function instead of a reference into the adapter.
  c.Property(
      "OnValueChange", [](const A& a) { return a.OnValueChange(); },
      [](A& a, std::function<void(T)> callback) { a.SetOnValueChange(std::move(callback)); });
}

template <typename A, typename... T>
void AddAction(lua::Class<A>& c) {
  // T is a pack, so the same helper covers callbacks with and without arguments: an empty pack
  // gives void(), while ButtonAdapter's pack of one vector gives a callback with one list
  // argument.
  c.Property(
      "OnAction", [](const A& a) { return a.OnAction(); },
      [](A& a, std::function<void(T...)> callback) { a.SetOnAction(std::move(callback)); });
}

// The common shape: a value adapter with a target and a value of type V; returns the class for the
// fields an adapter adds.
template <typename A, typename V>
lua::Class<A> TargetValueAdapterClass(lua_State* L) {
  // Adapters that expose no Target, also report events or need their own value conversion do not
  // fit this shape, and are put together from the smaller helpers in the functions below.
  auto c = AdapterClass<A>(L, A::TYPE_NAME);
  AddTarget(c);
  AddValue<A, V>(c);
  return c;
}

// The option texts of a Lua table: the values of its integer keys, in the table's traversal order
// (index order for a sequence).
std::vector<std::string> OptionTexts(const lua::Value& table) {
  std::vector<std::string> texts;
  lua_State* L = table.State();
  // The state is tested first because the calls below need one. Anything other than a table is
  // refused with an argument error instead of being read as an empty option list.
  if (L == nullptr || table.Type() != LUA_TTABLE)
    throw lua::ArgError("DropdownOptionsAdapter.Value takes a table");
  table.Push(L);
  // A nil key asks lua_next for the first entry. From here on the table sits just below the key,
  // which is why lua_next is given index -2.
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // After lua_next the value is on top and its key is below it. Only the key is tested, so named
    // entries and string keys such as "1" are skipped: {"a", 7, x = "b"} gives "a" and "7".
    if (lua_isinteger(L, -2)) {
      size_t length = 0;
      // luaL_tolstring pushes a converted copy and leaves the value as it was, so numbers and
      // booleans are accepted as option texts too. The copy is an extra stack entry that must be
      // popped separately.
      const char* text = luaL_tolstring(L, -1, &length);
      // The text is copied while the Lua string is still on the stack, as its pointer may not be
      // used after the pop. Passing the length keeps any zero bytes inside it.
      texts.emplace_back(text, length);
      lua_pop(L, 1);
    }
    // Only the value goes; the key has to stay on top, because lua_next uses it to find the
    // following entry.
    lua_pop(L, 1);
  }
  // The last lua_next removed the key and pushed nothing, so this takes off the table itself and
  // leaves the stack at its starting height.
  lua_pop(L, 1);
  return texts;
}

using OptionalText = std::optional<std::string>;
using Texts = std::vector<std::string>;
using Coordinates = std::optional<std::map<std::string, float>>;

// The value type given to each helper should follow the parameter of that adapter's SetValue. The
// optional types let a missing value through to the adapter, which decides what it means:
// ActiveAdapter hides its object, AnimationAdapter plays nothing and ColorAdapter logs an error.
void RegisterValueAdapters(lua_State* L) {
  TargetValueAdapterClass<ActiveAdapter, OptionalText>(L)
      .Field("TargetValue", &ActiveAdapter::TargetValue)
      .Field("GreateThan", &ActiveAdapter::GreateThan);
  TargetValueAdapterClass<AnimationAdapter, OptionalText>(L);
  TargetValueAdapterClass<AnimationStateAdapter, OptionalText>(L);
  TargetValueAdapterClass<AnimatorAdapter, OptionalText>(L);
  TargetValueAdapterClass<ColorAdapter, std::optional<std::vector<int>>>(L);
  // This is a plain record and not an adapter, so it skips AdapterClass and has no adapter base.
  // Its constructor lets scripts create instances.
  lua::Class<MyComponentObj>(L, "Morvel.MyComponentObj")
      .Constructor<>()
      .Field("name", &MyComponentObj::name)
      .Field("value", &MyComponentObj::value);
  {
    // The braces limit c to one adapter, so each block can reuse the name without mixing up
    // classes.
    auto c = AdapterClass<ComponentAdapter>(L, ComponentAdapter::TYPE_NAME);
    AddValue<ComponentAdapter, OptionalText>(c);
    c.Field("Components", &ComponentAdapter::Components);
  }
  TargetValueAdapterClass<GradientAdpater, OptionalText>(L);
  TargetValueAdapterClass<ImageAdapter, OptionalText>(L)
      .Field("SetNativeSize", &ImageAdapter::SetNativeSize)
      .Field("sprites", &ImageAdapter::sprites);
  // The value is a plain int, so unlike the optional texts it has no missing state for the adapter
  // to handle.
  TargetValueAdapterClass<IndexAdapter, int>(L)
      .Field("Level", &IndexAdapter::Level)
      .Field("Parent", &IndexAdapter::Parent);
  TargetValueAdapterClass<MaterialAdapter, OptionalText>(L);
  {
    auto c = AdapterClass<MyTextAdapter>(L, MyTextAdapter::TYPE_NAME);
    AddValue<MyTextAdapter, OptionalText>(c);
    // This adapter works in both directions: Value pushes text in, and OnValueChange reports text
    // back as a plain string that is never missing.
    AddValueChange<MyTextAdapter, std::string>(c);
  }
  TargetValueAdapterClass<ObjAdapter, bool>(L)
      .Field("Item", &ObjAdapter::Item)
      .Field("Opposite", &ObjAdapter::Opposite)
      .Field("ItemBind", &ObjAdapter::ItemBind)
      .Field("luaVM", &ObjAdapter::luaVM);
  {
    // Coordinates maps text keys to floats, so one assignment can carry any subset of keys, or no
    // map at all.
    auto c = AdapterClass<PosAdapter>(L, PosAdapter::TYPE_NAME);
    AddValue<PosAdapter, Coordinates>(c);
  }
  {
    auto c = AdapterClass<TransformAdapter>(L, TransformAdapter::TYPE_NAME);
    AddValue<TransformAdapter, Coordinates>(c);
  }
  {
    auto c = AdapterClass<RawTextAdapter, RawAdapterBase>(L, RawTextAdapter::TYPE_NAME);
    // Raw adapters receive their widget and path as constructor arguments instead of authored
    // fields, so scripts need this factory. The result is a shared pointer, which lets the script
    // and C++ code hold the same adapter.
    c.Function("New", [](std::shared_ptr<engine::Text> target, std::string bindTo) {
      return std::make_shared<RawTextAdapter>(std::move(target), std::move(bindTo));
    });
    AddValue<RawTextAdapter, OptionalText>(c);
  }
  TargetValueAdapterClass<SliderAdapter, float>(L);
  TargetValueAdapterClass<SliderMaxValueAdapter, int>(L);
  TargetValueAdapterClass<SpineAssetAdapter, OptionalText>(L);
  TargetValueAdapterClass<SpineAvataAdapter, std::optional<MySpine::SkinData>>(L);
  TargetValueAdapterClass<TabPannelAdapter, int>(L);
  TargetValueAdapterClass<TextAdapter, OptionalText>(L)
      .Field("IsColor", &TextAdapter::IsColor)
      .Field("ColorIds", &TextAdapter::ColorIds);
}

void RegisterEventAdapters(lua_State* L) {
  {
    auto c = AdapterClass<ButtonAdapter>(L, ButtonAdapter::TYPE_NAME);
    AddTarget(c);
    // The callback gets the whole data list as one argument, not one argument for each entry.
    AddAction<ButtonAdapter, std::vector<std::string>>(c);
    // Scripts work on the live list: once UpdateBindTo has run, an entry authored as "i" reads as
    // the item number.
    c.Field("data", &ButtonAdapter::data).Field("text", &ButtonAdapter::text);
  }
  {
    auto c = AdapterClass<RawButtonAdapter, RawAdapterBase>(L, RawButtonAdapter::TYPE_NAME);
    c.Function("New", [](std::shared_ptr<engine::Button> target, std::string bindTo) {
      return std::make_shared<RawButtonAdapter>(std::move(target), std::move(bindTo));
    });
    // With no argument types given, the callback is called without arguments; this button has no
    // authored data to pass on here.
    AddAction<RawButtonAdapter>(c);
  }
  {
    auto c = AdapterClass<DropdownAdapter>(L, DropdownAdapter::TYPE_NAME);
    AddTarget(c);
    AddValue<DropdownAdapter, int>(c);
    AddValueChange<DropdownAdapter, int>(c);
  }
  {
    auto c = AdapterClass<RawDropdownAdapter, RawAdapterBase>(L, RawDropdownAdapter::TYPE_NAME);
    c.Function("New", [](std::shared_ptr<engine::Dropdown> target, std::string bindTo) {
      return std::make_shared<RawDropdownAdapter>(std::move(target), std::move(bindTo));
    });
    AddValue<RawDropdownAdapter, int>(c);
    AddValueChange<RawDropdownAdapter, int>(c);
    // The widget is exposed as a lower-case "target" field straight from the member, so a script
    // cannot use the "Target" name that AddTarget gives the scene adapters.
    c.Field("target", &RawDropdownAdapter::target);
  }
  {
    auto c = AdapterClass<DropdownOptionsAdapter>(L, DropdownOptionsAdapter::TYPE_NAME);
    AddTarget(c);
    // The setter takes the raw Lua value because OptionTexts walks the table itself, turning mixed
    // entries into text and ignoring named keys. AddValue offers no place for that step.
    c.Property(
        "Value", [](const DropdownOptionsAdapter&) { return std::optional<bool>(); },
        [](DropdownOptionsAdapter& a, lua::Value table) { a.SetValue(OptionTexts(table)); });
  }
  {
    auto c = AdapterClass<InputFieldAdapter>(L, InputFieldAdapter::TYPE_NAME);
    AddTarget(c);
    AddValue<InputFieldAdapter, OptionalText>(c);
    AddValueChange<InputFieldAdapter, std::string>(c);
  }
  {
    auto c = AdapterClass<RawInputFieldAdapter, RawAdapterBase>(L, RawInputFieldAdapter::TYPE_NAME);
    c.Function("New", [](std::shared_ptr<engine::InputField> target, std::string bindTo) {
      return std::make_shared<RawInputFieldAdapter>(std::move(target), std::move(bindTo));
    });
    AddValue<RawInputFieldAdapter, OptionalText>(c);
    AddValueChange<RawInputFieldAdapter, std::string>(c);
  }
  {
    auto c = AdapterClass<InputEventAdapter>(L, InputEventAdapter::TYPE_NAME);
    AddTarget(c);
    // Here the action carries a single string, while the button, trigger and touch adapters pass a
    // list.
    AddAction<InputEventAdapter, std::string>(c);
  }
  {
    auto c = AdapterClass<TiggerAdapter>(L, TiggerAdapter::TYPE_NAME);
    AddAction<TiggerAdapter, std::vector<std::string>>(c);
    c.Field("SetPos", &TiggerAdapter::SetPos).Field("data", &TiggerAdapter::data);
  }
  {
    auto c = AdapterClass<TouchMoveAdapter>(L, TouchMoveAdapter::TYPE_NAME);
    AddAction<TouchMoveAdapter, std::vector<std::string>>(c);
  }
  {
    auto c = AdapterClass<AnimationEventAdapter>(L, AnimationEventAdapter::TYPE_NAME);
    AddTarget(c);
    AddAction<AnimationEventAdapter, std::string>(c);
    // Scripts can call the same method that clip events use, which reports the name to OnAction
    // just as a clip would.
    c.Method("TiggerEvent", &AnimationEventAdapter::TiggerEvent);
  }
  {
    auto c = AdapterClass<SpineAdapter>(L, SpineAdapter::TYPE_NAME);
    AddTarget(c);
    AddValue<SpineAdapter, OptionalText>(c);
    AddAction<SpineAdapter, std::string>(c);
    c.Field("Clear", &SpineAdapter::Clear).Field("ActBindTo", &SpineAdapter::ActBindTo);
  }
  // This class and HostMessage derive from engine::Behaviour and have no bound path or value, so
  // the adapter helpers do not apply to them.
  lua::Class<AnmationJump>(L, AnmationJump::TYPE_NAME)
      .Base<engine::Behaviour>()
      .Method("jumpAnim", &AnmationJump::jumpAnim);
  // Writing onAction goes through setAction, the same route as the method of that name, so both
  // ways of installing a callback behave alike. Reading it gives a copy.
  lua::Class<HostMessage>(L, HostMessage::TYPE_NAME)
      .Base<engine::Behaviour>()
      .Property(
          "onAction", [](const HostMessage& m) { return std::function<void(std::string)>(m.onAction); },
          [](HostMessage& m, std::function<void(std::string)> action) { m.setAction(std::move(action)); })
      .Method("setAction",
              [](HostMessage& m, std::function<void(std::string)> action) { m.setAction(std::move(action)); })
      .Method("resp", &HostMessage::resp)
      .Method("callAndroid", &HostMessage::callAndroid);
}

void RegisterViewBinding(lua_State* L) {
  using namespace Morvel::WexelAdapter;
  lua::Enum<ComponentType>(L, "Morvel.WexelAdapter.ComponentType")
      .Value("Text", ComponentType::Text)
      .Value("InputField", ComponentType::InputField)
      .Value("Button", ComponentType::Button)
      .Value("Dropdown", ComponentType::Dropdown);
  // These records can be constructed by scripts, so a script can build bindings as well as read
  // the authored ones.
  lua::Class<Binding>(L, "Morvel.WexelAdapter.Binding")
      .Constructor<>()
      .Field("Type", &Binding::Type)
      .Field("Component", &Binding::Component)
      .Field("BindTo", &Binding::BindTo)
      .Field("MultiFields", &Binding::MultiFields);
  // Scripts see this class under its full name only, whereas scene documents may also use the
  // short one registered in AdapterComponents.cpp.
  lua::Class<ViewBinding>(L, ViewBinding::TYPE_NAME)
      .Base<engine::Behaviour>()
      .Field("Bindings", &ViewBinding::Bindings)
      .Method("GetAdapters", [](ViewBinding& v) { return v.GetAdapters(); });
}

}  // namespace

// The classes added here name AdapterBase, RawAdapterBase or engine::Behaviour as their base, and
// none of those is registered in these three steps, so they have to be known to the state
// beforehand.
void RegisterAdaptersLua(lua_State* L) {
  RegisterValueAdapters(L);
  RegisterEventAdapters(L);
  RegisterViewBinding(L);
}
