/*
 * Runs contexts against a stub binding module written in Lua and checks which module functions
 * they call, in what order, and what is left after a failure. The stub appends a line to the Lua
 * global journal on each call, so one string comparison covers both the number and the order of
 * calls. Later tests go through the counted registry of contexts by name, first from C++ and then
 * from scripts. The last test drops the machine while contexts are still held on both sides, so it
 * fails if a context owns its machine.
 */
#include "BindingFixture.h"

using engine::InvalidOperationException;
using Morvel::Context;

namespace {
// A binding module that records every call the host makes into the Lua global `journal`.
constexpr const char* STUB_MODULE = R"(
journal = {}
local function log(s) journal[#journal + 1] = s end
return {
  new = function(vmName)
    log("new " .. vmName)
    return function(view)
      log("attach " .. view.name)
      return function()
        log("detach " .. view.name)
        if view.name == "broken" then error("detach failed") end
      end
    end
  end,
}
)";
}  // namespace

class ContextTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    useRealModule = false;
    // A module is loaded on its first require, so the stub has to be in place before a test makes
    // its first context.
    modules["morvel"] = STUB_MODULE;
  }
  // The stub creates journal as it loads, so this call raises a Lua error until some context has
  // required the module. An empty string therefore means that the module was loaded but none of
  // its functions ran.
  std::string Journal() { return Eval("return table.concat(journal, ', ')"); }
};

TEST_F(ContextTest, ContextByNameAttachesEachViewOnceAndDetachesIt) {
  auto context = std::make_shared<Context>("LoginVM", vm);
  auto view = engine::GameObject::Create("login");
  context->Attach(view, false);
  // With throwIfFound false a repeated attach is skipped silently. A second call into the module
  // would add another "attach login" to the journal.
  context->Attach(view, false);
  EXPECT_TRUE(context->IsAttached(view));
  EXPECT_EQ(Journal(), "new LoginVM, attach login");

  try {
    context->Attach(view, true);
    // FAIL returns from the test and does not throw, so the handler below sees nothing but what
    // Attach raised.
    FAIL() << "attaching twice with throwIfFound was accepted";
  } catch (const InvalidOperationException& e) {
    EXPECT_NE(std::string(e.what()).find("already attached"), std::string::npos) << e.what();
  }

  context->Detach(view, false);
  // The view is already gone here, and with throwIfNotFound false this does nothing: the journal
  // keeps a single detach entry.
  context->Detach(view, false);
  EXPECT_FALSE(context->IsAttached(view));
  EXPECT_EQ(Journal(), "new LoginVM, attach login, detach login");
  try {
    context->Detach(view, true);
    FAIL() << "detaching an unattached view with throwIfNotFound was accepted";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "not attached yet!");
  }
}

TEST_F(ContextTest, AFailingDetachFunctionStillLeavesTheViewUnattached) {
  Context context("VM", vm);
  // The stub's detach function logs and then raises an error for a view of this name.
  auto view = engine::GameObject::Create("broken");
  context.Attach(view);
  EXPECT_THROW(context.Detach(view), lua::Error);
  // The error reaches the caller, yet the view must be unlisted all the same. If it stayed listed,
  // a later attach with throwIfFound would refuse it.
  EXPECT_FALSE(context.IsAttached(view));
}

TEST_F(ContextTest, DisposeDetachesEveryViewInAttachOrderAndDropsEverything) {
  Context context("VM", vm);
  // The failing view sits in the middle on purpose: "detach c" can appear in the journal only if
  // the loop goes on after the error.
  for (const char* name : {"a", "broken", "c"})
    context.Attach(engine::GameObject::Create(name));
  // Unlike Detach, Dispose lets no error out, since an exception here would end the test.
  context.Dispose();
  EXPECT_EQ(Journal(), "new VM, attach a, attach broken, attach c, detach a, detach broken, detach c");
  EXPECT_EQ(context.attachedCount(), 0);
  EXPECT_FALSE(context.attach);
  EXPECT_FALSE(context.creator);
  EXPECT_EQ(context.luaEnv, nullptr);
}

TEST_F(ContextTest, OptionsComeFromAnEmptyTableOrACompiledChunk) {
  // Without a name there is no view-model to create, so attach stays empty and Attach is refused
  // further down with the host's own exception, not a Lua error.
  Context plain(vm);
  EXPECT_EQ(plain.options.Type(), LUA_TTABLE);
  EXPECT_FALSE(plain.attach) << "only a context made by name asks for an attach function";
  EXPECT_EQ(Journal(), "") << "the creator is prepared but not called";
  EXPECT_THROW(plain.Attach(engine::GameObject::Create("v")), InvalidOperationException);

  // The compiled chunk goes in as it is, and options ends up as the table the chunk returns, so
  // theme reads "dark".
  lua::Value compiled = plain.Compile("return { theme = 'dark' }");
  Context withOptions(compiled, vm);
  SetGlobalValue("opts", withOptions.options);
  EXPECT_EQ(Eval("return opts.theme"), "dark");

  try {
    // The unfinished table is reported while compiling, before a context could be made from it.
    plain.Compile("return {");
    FAIL() << "a syntax error compiled";
  } catch (const lua::Error& e) {
    EXPECT_NE(std::string(e.what()).find("chunk"), std::string::npos) << e.what();
  }
}

TEST_F(ContextTest, BindingModuleErrorsReachTheCaller) {
  struct Case {
    const char* module;
    const char* expected;
  };
  // Three stages can fail: the module raises while it loads, its creator returns something other
  // than a function, or it has no creator at all. Each message must contain enough to tell which
  // one it was.
  const Case cases[] = {
      {"error('no view-models here')", "no view-models here"},
      {"return { new = function() return 42 end }", "no attach function"},
      {"return {}", "new"},
  };
  for (const auto& c : cases) {
    modules["morvel"] = c.module;
    // Lua's require keeps a module that loaded successfully. Without this line the third case
    // would still get the table of the second one and report its error instead.
    Eval("package.loaded.morvel = nil");
    try {
      Context context("VM", vm);
      ADD_FAILURE() << c.module << " gave a context";
    } catch (const lua::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Context("VM", nullptr), lua::Error) << "a machine of its own has no binding module to require";
}

namespace {
class ChatModule : public Morvel::HostModule {
 public:
  std::vector<Method> DeclaredMethods() const override {
    // The first flag makes a method a command and the second an export. Send and History have one
    // each, Both has the two, and Plain has neither, so no setter hears of it.
    return {{"Send", true, false}, {"History", false, true}, {"Both", true, true}, {"Plain", false, false}};
  }
};
}  // namespace

TEST_F(ContextTest, HostModulesHandCommandsThenExportsToTheSetters) {
  Context context(vm);
  std::vector<std::string> calls;
  // Both setters must be in place before AddHostModule, which calls them before it returns.
  context.commandSetter = [&](const lua::Value& options, const std::string& module, const std::string& method,
                              const std::shared_ptr<Morvel::HostModule>&) {
    EXPECT_EQ(options.Type(), LUA_TTABLE);
    calls.push_back("command " + module + "." + method);
  };
  context.exportSetter = [&](const lua::Value&, const std::string& module, const std::string& method,
                             const std::shared_ptr<Morvel::HostModule>&) {
    calls.push_back("export " + module + "." + method);
  };
  context.AddHostModule("chat", std::make_shared<ChatModule>());
  // All commands come before all exports, each group in declared order. Both is therefore handed
  // over twice, once in each group.
  EXPECT_EQ(calls, (std::vector<std::string>{"command chat.Send", "command chat.Both", "export chat.History",
                                             "export chat.Both"}));

  std::string reloaded;
  context.ReloadModule("chat", true);  // no hook: nothing happens
  context.reload = [&](const std::string& name, bool data) { reloaded = name + (data ? " with data" : ""); };
  context.ReloadModule("chat", true);
  EXPECT_EQ(reloaded, "chat with data");
}

TEST_F(ContextTest, ManagerSharesOneCountedContextPerName) {
  auto first = ContextManager::Get("ShopVM");
  auto second = ContextManager::Get("ShopVM");
  // The second Get makes no new context. It hands out the same one and raises its count to 2.
  EXPECT_EQ(first, second);
  EXPECT_EQ(ContextManager::LoadedContexs().at("ShopVM").refCount, 2);
  first->Attach(engine::GameObject::Create("shop"));
  first->Attach(engine::GameObject::Create("cart"));

  ContextManager::Dispose("ShopVM");
  // This has to be an ASSERT, because the at() calls below would throw if the entry were gone.
  ASSERT_EQ(ContextManager::LoadedContexs().count("ShopVM"), 1u);
  EXPECT_EQ(ContextManager::LoadedContexs().at("ShopVM").refCount, 1);
  EXPECT_EQ(ContextManager::LoadedContexs().at("ShopVM").context, first);
  // One Dispose of two takes the count to 1 and nothing more: the journal shows no detach yet.
  EXPECT_EQ(Journal(), "new ShopVM, attach shop, attach cart");

  // The count reaches zero, so the entry is removed and both views are detached in the order they
  // were attached.
  ContextManager::Dispose("ShopVM");
  EXPECT_EQ(ContextManager::LoadedContexs().count("ShopVM"), 0u);
  EXPECT_EQ(Journal(), "new ShopVM, attach shop, attach cart, detach shop, detach cart");

  ContextManager::Dispose("NeverRegistered");
  EXPECT_TRUE(ContextManager::LoadedContexs().empty());

  auto fresh = ContextManager::Get("ShopVM");
  // The test still holds the disposed context, so the new one cannot sit at the same address and
  // the comparison is meaningful.
  EXPECT_NE(fresh, first);
  EXPECT_EQ(Journal(), "new ShopVM, attach shop, attach cart, detach shop, detach cart, new ShopVM");
  EXPECT_EQ(ContextManager::Instance(), ContextManager::_insetance());
}

TEST_F(ContextTest, ScriptsReachTheRegistryAndContexts) {
  auto view = engine::GameObject::Create("hud");
  SetGlobal("view", view);
  // Two lookups from Lua count like two from C++, hence refCount 2. Either form of equality is
  // accepted, because the same context may come back as the same Lua value or as another one that
  // compares equal.
  EXPECT_EQ(Eval(R"(
    local ctx = Host.ContextManager.Get("HudVM")
    ctx:Attach(view, false)
    local again = Host.ContextManager.Get("HudVM")
    return tostring(rawequal(ctx, again) or ctx == again) .. " " .. Host.ContextManager.LoadedContexs.HudVM.refCount
  )"),
            "true 2");
  EXPECT_TRUE(ContextManager::Get("HudVM")->IsAttached(view));
  // The three ways to make a context: by name gives an attach function, without arguments gives an
  // options table, and from a compiled chunk gives the options it returns, here zoom 2.
  EXPECT_EQ(Eval(R"(
    local named = Host.Morvel.Context.New("MapVM")
    local plain = Host.Morvel.Context.New()
    local compiled = Host.Morvel.Context.New(plain:Compile("return { zoom = 2 }"))
    return type(named.attach) .. " " .. type(plain.options) .. " " .. compiled.options.zoom
  )"),
            "function table 2");
}

TEST_F(ContextTest, ContextsRegisteredOrMadeByScriptsDoNotKeepTheirMachineAlive) {
  auto view = engine::GameObject::Create("hud");
  SetGlobal("view", view);
  // The global table kept holds one context of each kind from inside the machine. If any of them
  // owned the machine, the two would keep each other alive for good.
  Eval(R"(
    kept = {
      Host.ContextManager.Get("HudVM"),
      Host.Morvel.Context.New("MapVM"),
      Host.Morvel.Context.New(),
    }
    kept[4] = Host.Morvel.Context.New(kept[3]:Compile("return {}"))
    kept[1]:Attach(view, false)
  )");
  // The host keeps this context beyond the machine's end, to see how it behaves afterwards.
  auto registered = ContextManager::Get("HudVM");
  std::weak_ptr<lua::Vm> machine = vm;
  vm.reset();
  // The process-wide pointer is a second owner, so it must be dropped as well before the machine
  // can go.
  lua::Vm::Process().reset();
  EXPECT_TRUE(machine.expired()) << "the machine owns itself through the contexts it holds";

  // What the host still holds of the machine says so instead of touching freed memory.
  EXPECT_FALSE(registered->luaEnv);
  try {
    registered->Compile("return {}");
    FAIL() << "compiled in a closed machine";
  } catch (const lua::Error& e) {
    EXPECT_NE(std::string(e.what()).find("has been closed"), std::string::npos) << e.what();
  }
  EXPECT_THROW(registered->Attach(engine::GameObject::Create("late")), lua::Error);
  // By now luaEnv is empty, so this is the same failure as making a named context with a null
  // machine.
  EXPECT_THROW(Context("VM", registered->luaEnv), lua::Error);
}
