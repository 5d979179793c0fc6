// The adapters as scripts and the demo's binding module reach them: `Value` written from Lua data,
// `OnValueChange` and `OnAction` installed as Lua functions, and a view of real adapters bound to a
// Lua view-model end to end, changes flowing both ways until it is detached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/Context.h"
#include "binding/adapters/AdapterComponents.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/adapters/ButtonAdapter.h"
#include "binding/adapters/ColorAdapter.h"
#include "binding/adapters/DropdownOptionsAdapter.h"
#include "binding/adapters/InputFieldAdapter.h"
#include "binding/adapters/MyTextAdapter.h"
#include "binding/adapters/PosAdapter.h"
#include "binding/adapters/SliderMaxValueAdapter.h"
#include "binding/adapters/TextAdapter.h"
#include "binding/adapters/ViewBinding.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui_lua.h"
#include "tests/binding/BindingFixture.h"
#include "widgets/I18nText.h"

namespace {

using engine::GameObject;

// onBuy receives the button's data as one array and stores it joined by commas, so one click adds
// one string to bought.
constexpr const char* SHOP_VM = R"(
local morvel = require 'morvel'
local vm = morvel.observable { stock = "3/5", quantity = 2, search = "", bought = {} }
function vm:onBuy(data) self.bought[#self.bought + 1] = table.concat(data, ",") end
return vm
)";

class AdaptersLuaTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    // Both registrations need the Lua state, which exists only once the base set-up has made the
    // machine.
    engine::RegisterUiLua(vm->State());
    RegisterAdaptersLua(vm->State());
    Morvel::RegisterAdapterComponents();
    // Registered here so that it is in place before a test requires it or makes its context.
    modules["ShopVM"] = SHOP_VM;
    // The view and its children get rect transforms, which the position test further down relies
    // on when it casts an adapter's transform.
    view = GameObject::CreateWithRectTransform("shop");
    SetGlobal("view", view);
  }
  template <typename A>
  std::shared_ptr<A> Adapter(const std::string& name, const std::string& bindTo) {
    // The path is set after the component is added but before any attach, which is when the
    // binding module reads it.
    auto adapter = GameObject::CreateWithRectTransform(name, view->transform())->AddComponent<A>();
    adapter->BindTo = bindTo;
    return adapter;
  }
  void Run(const std::string& code) { vm->DoString(code, "=(test)"); }

  std::shared_ptr<GameObject> view;
};

// Every adapter a scene can hold is also a script class of the same name, below the adapter base.
TEST_F(AdaptersLuaTest, EverySceneTypeIsAScriptClass) {
  int seen = 0;
  for (const std::string& name : engine::ComponentRegistry::TypeNames()) {
    // rfind with position 0 tests for a prefix. The two names listed separately belong to script
    // components that live outside the Morvel namespace.
    if (name.rfind("Morvel.", 0) != 0 && name != "AnmationJump" && name != "HostMessage") continue;
    ++seen;
    // A dotted type name is a path through nested tables below Host, so the same string serves
    // both as the scene name and as the script expression.
    EXPECT_EQ(Eval("return type(Host." + name + ")"), "table") << name;
    auto component = engine::ComponentRegistry::Create(name);
    ASSERT_NE(component, nullptr) << name;
    bool adapter = std::dynamic_pointer_cast<Morvel::AdapterBase>(component) != nullptr;
    bool behaviour = std::dynamic_pointer_cast<engine::Behaviour>(component) != nullptr;
    EXPECT_TRUE(adapter || name == "Morvel.WexelAdapter.ViewBinding" ||
                (behaviour && name.find('.') == std::string::npos))
        << name;
  }
  // Pins the number of registered types, so registering another adapter means raising it here too.
  EXPECT_EQ(seen, 32) << "the value and event adapters, the view binding and the two script components";
  // Raw adapters are not placed on objects in a scene. Scripts make them with New from a widget
  // and a path, so the presence of that function is what is checked.
  for (const char* raw : {"RawTextAdapter", "RawInputFieldAdapter", "RawDropdownAdapter", "RawButtonAdapter"})
    EXPECT_EQ(Eval(std::string("return type(Host.Morvel.") + raw + ".New)"), "function") << raw;
}

TEST_F(AdaptersLuaTest, ScriptsWriteValuesAndInstallCallbacks) {
  auto dropdown =
      GameObject::CreateWithRectTransform("sort", view->transform())->AddComponent<engine::Dropdown>();
  // No Target is given to the options or button adapter in this test, so each has to work on the
  // widget of its own object.
  dropdown->gameObject()->AddComponent<Morvel::DropdownOptionsAdapter>();
  Adapter<Morvel::MyTextAdapter>("echo", "echo");
  auto button = GameObject::CreateWithRectTransform("buy", view->transform())->AddComponent<engine::Button>();
  button->gameObject()->AddComponent<Morvel::ButtonAdapter>();
  // One frame lets the adapters start before the script writes to them and installs callbacks.
  engine::Engine::RunFrame();

  Run(R"(
    local find = function(path, kind) return view.transform:Find(path).gameObject:GetComponent(kind) end
    local options = find("sort", "Morvel.DropdownOptionsAdapter")
    options.Value = { "name", "price", [5] = "rarity", key = "skipped" }
    local echo = find("echo", "Morvel.MyTextAdapter")
    echoed = {}
    echo.OnValueChange = function(v) echoed[#echoed + 1] = v end
    echo.Value = "hi"
    echo.Value = nil
    valueReads = tostring(echo.Value)
    local button = find("buy", "Morvel.ButtonAdapter")
    button.data = { "i", "buy" }
    button:UpdateBindTo("items[7]", 7)
    button.OnAction = function(data) clicked = table.concat(data, "+") end
  )");
  // The table has integer keys 1, 2 and 5 and one string key. The integer ones are taken in order
  // with the gap closed, so "rarity" is the third option, and the string key is ignored.
  ASSERT_EQ(dropdown->options().size(), 3u);
  EXPECT_EQ(dropdown->options()[2].text, "rarity");
  // Writing nil counts as an empty text and is reported too: the two entries "hi" and "" join to
  // "hi|".
  EXPECT_EQ(Eval("return table.concat(echoed, '|')"), "hi|");
  EXPECT_EQ(Eval("return valueReads"), "nil") << "Value is for writing";
  button->onClick().Invoke();
  // The "i" in the data was replaced by the item number 7 when the path was rewritten, and the
  // callback receives the data as a Lua array.
  EXPECT_EQ(Eval("return clicked"), "7+buy");
  Run("view.transform:Find('buy').gameObject:GetComponent('Morvel.ButtonAdapter').OnAction = nil");
  // With nil assigned there is no Lua function to call, and the click must pass without an error.
  button->onClick().Invoke();
  EXPECT_EQ(Eval("return clicked"), "7+buy");
}

TEST_F(AdaptersLuaTest, ScriptsMakeRawAdaptersAndReadViewBindings) {
  auto title = GameObject::CreateWithRectTransform("title", view->transform())->AddComponent<engine::Text>();
  auto binding = view->AddComponent<Morvel::WexelAdapter::ViewBinding>();
  binding->Bindings = {{Morvel::WexelAdapter::ComponentType::Text, title, "title", false}};
  SetGlobal("title", title);
  // The raw adapter and the first adapter of the view binding write to the same text widget, so
  // "Market" replaces "Shop".
  Run(R"(
    local raw = Host.Morvel.RawTextAdapter.New(title, "caption")
    raw.Value = "Shop"
    rawPath = raw.BindTo
    local roles = view:GetComponent("Morvel.WexelAdapter.ViewBinding"):GetAdapters()
    shape = #roles .. "," .. #roles[1] .. "," .. #roles[2] .. "," .. #roles[3]
    roles[1][1].Value = "Market"
    kind = Host.Morvel.WexelAdapter.ComponentType.Dropdown
  )");
  EXPECT_EQ(Eval("return rawPath"), "caption");
  // Three lists come back even when some are empty. A text takes values but reports none, so it is
  // in the first list alone.
  EXPECT_EQ(Eval("return shape"), "3,1,0,0");
  EXPECT_EQ(title->text(), "Market");
  EXPECT_EQ(Eval("return kind"), "3");
}

// The demo's binding module over real adapters: values shown at attach and on change, edits and
// clicks reaching the view-model, nothing installed after detach.
TEST_F(AdaptersLuaTest, TheBindingModuleDrivesRealAdapters) {
  auto stock = Adapter<Morvel::TextAdapter>("stock", "stock");
  stock->Target = stock->gameObject()->AddComponent<I18nText>();
  // With IsColor on, a text of the form "have/need" also sets the colour: "3/5" falls short and
  // "5/5" is reached.
  stock->IsColor = true;
  auto range = Adapter<Morvel::SliderMaxValueAdapter>("quantity", "quantity");
  range->Target = range->gameObject()->AddComponent<engine::Slider>();
  auto search = Adapter<Morvel::InputFieldAdapter>("search", "search");
  search->Target = search->gameObject()->AddComponent<engine::InputField>();
  auto buy = Adapter<Morvel::ButtonAdapter>("buy", "onBuy");
  buy->Target = buy->gameObject()->AddComponent<engine::Button>();
  buy->data = {"i"};
  // Turns the data from "i" into "5000" but leaves the command path onBuy alone, so the click
  // still finds the view-model's method.
  buy->UpdateBindTo("items[5000]", 5000);
  // The adapters must have started before the attach, so that they listen to their widgets when
  // the edit and the click come.
  engine::Engine::RunFrame();

  Morvel::Context context("ShopVM", vm);
  context.Attach(view);
  EXPECT_EQ(stock->Target->text(), "3/5");
  EXPECT_EQ(stock->Target->color(), Morvel::TextAdapter::SHORT_COLOR);
  EXPECT_EQ(range->Target->maxValue(), 2);

  Run("local vm = require 'ShopVM' vm.stock = '5/5' vm.quantity = 300");
  EXPECT_EQ(stock->Target->text(), "5/5");
  EXPECT_EQ(stock->Target->color(), Morvel::TextAdapter::REACHED_COLOR);
  // The slider's maximum is limited to 100: a quantity of 2 passes unchanged, 300 does not.
  EXPECT_EQ(range->Target->maxValue(), 100);

  // Changing the widget's text is enough for the adapter to report an edit, which the module
  // stores under search.
  search->Target->SetText("bow");
  buy->Target->onClick().Invoke();
  EXPECT_EQ(Eval("return require('ShopVM').search"), "bow");
  EXPECT_EQ(Eval("return table.concat(require('ShopVM').bought, ';')"), "5000");

  context.Detach(view);
  // Detach has to clear the installed callbacks as well as the watchers, or later clicks would
  // still reach the view-model.
  EXPECT_FALSE(buy->OnAction());
  EXPECT_FALSE(search->OnValueChange());
  Run("require('ShopVM').stock = '1/5'");
  // The stock changed to "1/5" after the detach, so the widget must still show the last text it
  // was given.
  EXPECT_EQ(stock->Target->text(), "5/5");
  context.Dispose();
}

// Lua data reaches the adapters as their value types: arrays of integers, maps of numbers.
TEST_F(AdaptersLuaTest, LuaTablesBecomeTheAdaptersValueTypes) {
  auto color = Adapter<Morvel::ColorAdapter>("swatch", "swatch");
  color->Target = color->gameObject()->AddComponent<engine::Image>();
  auto pos = Adapter<Morvel::PosAdapter>("marker", "marker");
  SetGlobal("color", color);
  SetGlobal("pos", pos);
  Run("color.Value = { 255, 0, 51, 255 } pos.Value = { rect = 1, y = 25.5 }");
  // Components are given from 0 to 255 and divided by 255, so 51 becomes 0.2.
  EXPECT_EQ(color->Target->color(), engine::Color(1, 0, 0.2f, 1));
  // The map gives y but no x, and x stays at 0.
  EXPECT_EQ(std::static_pointer_cast<engine::RectTransform>(pos->transform())->anchoredPosition(),
            (engine::Vector2{0, 25.5f}));
  // Clearing the value must be accepted, since an error in the script would end the test here.
  Run("pos.Value = nil");
}

// A view that lists its bindings: the module binds the raw adapters the view binding makes.
TEST_F(AdaptersLuaTest, TheBindingModuleBindsAViewBindingsRawAdapters) {
  // The view-model's source has no title. It is added to the loaded table before the attach, so
  // the binding finds a value to show.
  Run("require('ShopVM').title = 'Market'");
  auto title = GameObject::CreateWithRectTransform("title", view->transform())->AddComponent<engine::Text>();
  auto search =
      GameObject::CreateWithRectTransform("search", view->transform())->AddComponent<engine::InputField>();
  // The two widgets carry no adapters of their own, so whatever reaches them goes through this
  // component's list.
  auto binding = view->AddComponent<Morvel::WexelAdapter::ViewBinding>();
  using Morvel::WexelAdapter::ComponentType;
  binding->Bindings = {{ComponentType::Text, title, "title", false},
                       {ComponentType::InputField, search, "search", false}};
  // The lookup also accepts the last part of a dotted type name.
  EXPECT_EQ(view->GetComponent("ViewBinding"), binding);
  EXPECT_EQ(binding->TypeName(), "Morvel.WexelAdapter.ViewBinding");

  Morvel::Context context("ShopVM", vm);
  // No frame is run first: raw adapters are not components and need no start.
  context.Attach(view);
  EXPECT_EQ(title->text(), "Market");
  search->SetText("shield");
  EXPECT_EQ(Eval("return require('ShopVM').search"), "shield");
  // The opposite direction on the same binding: one raw adapter both stores what is typed and
  // shows what the view-model sets.
  Run("require('ShopVM').search = 'axe'");
  EXPECT_EQ(search->text(), "axe");
  context.Detach(view);
  search->SetText("bow");
  // The text typed after the detach is not stored, so search keeps "axe" from before it.
  EXPECT_EQ(Eval("return require('ShopVM').search"), "axe");
  context.Dispose();
}

}  // namespace
