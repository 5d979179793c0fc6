// The binding layer against small host types of its own: conversions, members, inheritance,
// destroyed objects, callbacks in both directions and how errors cross the boundary.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "lua/Binding.h"

namespace {

// Registered without ByReference, so scripts handle it by value. The fixture adds no __eq
// metamethod, yet two separately built vectors must compare equal in a script; the defaulted
// operator== is the one comparison this type defines.
struct Vec2 {
  float x = 0, y = 0;
  Vec2() = default;
  Vec2(float x_, float y_) : x(x_), y(y_) {}
  float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
  bool operator==(const Vec2&) const = default;
};

// Registered ByReference, so a script works on the host's own object. The static members belong to
// the process, not to a fixture: what one test writes to created or to the Shared instance is
// still there when the next test runs.
class Counter {
 public:
  virtual ~Counter() = default;
  // Returns the running total, not a + b. On a new counter Add(1, 2) gives 3 and a following
  // Add(3, 4) gives 10, which is how a test can tell a shared object from a copied one.
  int Add(int a, int b) { return total += a + b; }
  int total = 0;
  std::string label = "none";
  static int created;
  static Counter& Shared() {
    static Counter c;
    return c;
  }
};
int Counter::created = 0;

class LoudCounter : public Counter {
 public:
  std::string Shout() const { return label + "!"; }
};

class Thing : public engine::Object {
 public:
  std::string TypeName() const override { return "Thing"; }
  int Poke() { return ++pokes; }
  int pokes = 0;
};

class Crate : public Thing {
 public:
  std::string TypeName() const override { return "Crate"; }
  int capacity = 3;
};

// Angry is 2 rather than 1, so a binding that passed the position of a value instead of the value
// itself would be caught.
enum class Mood { Calm = 0, Angry = 2 };

class BindingTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture, and with it a new machine, for each test, so every
  // registration is repeated here. L is borrowed from vm and is valid only as long as vm lives.
  void SetUp() override {
    L = vm.State();
    lua::Class<Vec2>(L, "Test.Vec2")
        .Constructor<float, float>()
        .Field("x", &Vec2::x)
        .Field("y", &Vec2::y)
        .Method("Dot", &Vec2::Dot)
        .Property("magnitudeSquared", [](const Vec2& v) { return v.x * v.x + v.y * v.y; })
        .Metamethod("__add", [](const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); });
    lua::Class<Counter>(L, "Test.Counter")
        .ByReference()
        .Constructor<>()
        .Method("Add", &Counter::Add)
        .Field("label", &Counter::label)
        .Property("total", [](const Counter& c) { return c.total; })
        .StaticField("created", &Counter::created)
        .StaticProperty("Shared", []() -> Counter& { return Counter::Shared(); });
    // Registers just its constructor and Shout. Add, label and total have to be found through
    // Base<Counter>, which is what the inheritance test exercises.
    lua::Class<LoudCounter>(L, "Test.LoudCounter")
        .Base<Counter>()
        .Constructor<>()
        .Method("Shout", &LoudCounter::Shout);
    // No constructor is registered for Thing or Crate, so scripts in these tests receive such
    // objects from the host through SetGlobal.
    lua::Class<Thing>(L, "Test.Thing").Method("Poke", &Thing::Poke).Property("name", [](const Thing& t) {
      return t.name();
    });
    lua::Class<Crate>(L, "Test.Crate").Base<Thing>().Field("capacity", &Crate::capacity);
    lua::Enum<Mood>(L, "Test.Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
  }

  template <typename T>
  T Eval(const std::string& expression) {
    // The text is placed after "return ", so it must be an expression. Tests that need statements
    // wrap them in a function that is called on the spot.
    auto results = vm.DoString("return " + expression);
    results.at(0).Push(L);
    // The value is converted while it is still on the stack; once popped, Lua would be free to
    // collect it. The single pop matches the single Push, leaving the stack as it was.
    T value = lua::Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return value;
  }

  // Runs code that must fail; returns the Lua error text.
  std::string Failure(const std::string& code) {
    // Only lua::Error counts as the expected failure. An exception of another type passes through
    // and fails the test by itself.
    try {
      vm.DoString(code);
    } catch (const lua::Error& e) {
      return e.what();
    }
    // ADD_FAILURE records the failure and lets the function go on to return a string; FAIL would
    // return without a value, which compiles only in void functions.
    ADD_FAILURE() << "no error from: " << code;
    return {};
  }

  // The parameter type erases what the caller made: a Crate arrives here as shared_ptr<Thing>.
  // Scripts can reach capacity only if the push looks up the object's dynamic type.
  void SetGlobal(const char* name, std::shared_ptr<Thing> thing) {
    lua::Stack<std::shared_ptr<Thing>>::Push(L, std::move(thing));
    lua_setglobal(L, name);
  }

  lua::Vm vm;
  lua_State* L = nullptr;
};

TEST_F(BindingTest, ValueTypesCopyAndExposeFieldsMethodsAndOperators) {
  // The expected values are 3*3 + 4*4 = 25, 1*3 + 2*4 = 11 and, for y of the sum, 2 + 4 = 6.
  // Between them the lines use both ways of constructing: calling the class and calling New.
  EXPECT_FLOAT_EQ(Eval<float>("Host.Test.Vec2(3, 4).magnitudeSquared"), 25.0f);
  EXPECT_FLOAT_EQ(Eval<float>("Host.Test.Vec2.New(1, 2):Dot(Host.Test.Vec2(3, 4))"), 11.0f);
  EXPECT_FLOAT_EQ(Eval<float>("(Host.Test.Vec2(1, 2) + Host.Test.Vec2(3, 4)).y"), 6.0f);
  EXPECT_TRUE(Eval<bool>("Host.Test.Vec2(1, 2) == Host.Test.Vec2(1, 2)"));
  EXPECT_FALSE(Eval<bool>("Host.Test.Vec2(1, 2) == Host.Test.Vec2(2, 1)"));
  // A value handed back to the host is a copy: changing the script's copy leaves the host's alone.
  Vec2 held = Eval<Vec2>("(function() local v = Host.Test.Vec2(1, 1); v.x = 9; return v end)()");
  EXPECT_FLOAT_EQ(held.x, 9.0f);
}

// A number handed to the host as text reads as Lua's own tostring spells it, and the script's value
// stays a number (no string is made of it in the Lua heap).
TEST_F(BindingTest, NumbersTakenAsTextAreSpelledAsLuaSpellsThem) {
  // Covers integers up to both limits, floats that need a trailing ".0", negative zero, exponents,
  // infinities and not-a-number. In Lua "^" and "/" yield floats, so "2^53" is a float case
  // although its value is whole.
  for (const char* number :
       {"0", "-7", "1234567", "math.maxinteger", "math.mininteger", "3.0", "-0.0", "2.5", "0.1", "1e100",
        "-1e-300", "2^53", "2^63", "1/0", "-1/0", "0/0", "123456789012345.0", "1/3"}) {
    SCOPED_TRACE(number);
    auto results = vm.DoString(std::string("local n = ") + number + "; return n, tostring(n)");
    results.at(1).Push(L);
    // Copied into a std::string because the pointer belongs to Lua's string, which is popped at
    // the end of the round.
    const std::string spelled = lua_tostring(L, -1);
    results.at(0).Push(L);
    EXPECT_EQ(lua::Stack<std::string>::Get(L, -1), spelled);
    // Checked after the conversion on purpose: lua_tostring would have turned the number on the
    // stack into a string in place, and this shows that Stack<std::string>::Get does not.
    EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);
    lua_pop(L, 2);
  }
}

// Subsystems register nested names (an enumeration of a class) before or after the class itself.
TEST_F(BindingTest, NamesNestedUnderAClassStayReachableWhateverTheOrder) {
  struct Early {
    int n = 1;
  };
  struct Late {
    int n = 2;
  };
  // The enumeration comes first here, so registering the class afterwards must keep the table
  // already standing under its name. The Late pair below takes the opposite order.
  lua::Enum<Mood>(L, "Test.Early.Mood").Value("Angry", Mood::Angry);
  lua::Class<Early>(L, "Test.Early").Constructor<>().Field("n", &Early::n);
  lua::Class<Late>(L, "Test.Late").Constructor<>().Field("n", &Late::n);
  lua::Enum<Mood>(L, "Test.Late.Mood").Value("Angry", Mood::Angry);
  // Angry is 2 and Early's n is 1, giving 3; Late's n is 2, giving 4. The differing defaults show
  // that each class name leads to its own type.
  EXPECT_EQ(Eval<int>("Host.Test.Early.Mood.Angry + Host.Test.Early().n"), 3);
  EXPECT_EQ(Eval<int>("Host.Test.Late.Mood.Angry + Host.Test.Late().n"), 4);
}

TEST_F(BindingTest, ReferenceTypesShareOneObjectAndInheritMembers) {
  EXPECT_EQ(Eval<int>("(function() local c = Host.Test.Counter(); c:Add(1, 2); return c:Add(3, 4) end)()"),
            10);
  // The write goes through a property that returns a reference, so it must land in the static
  // instance the host reads next. A copy would leave that label at "none".
  vm.DoString("Host.Test.Counter.Shared.label = 'shared'");
  EXPECT_EQ(Counter::Shared().label, "shared");
  // Counter has no operator==, so equality here means identity: two reads of the property must
  // stand for the same object.
  EXPECT_TRUE(Eval<bool>("Host.Test.Counter.Shared == Host.Test.Counter.Shared"));
  // label and Add come from the base and Shout from the derived class, all on one object: "hey"
  // plus "!" plus the total 1 + 1 gives "hey!2".
  EXPECT_EQ(Eval<std::string>("(function() local c = Host.Test.LoudCounter(); c.label = 'hey'; c:Add(1, 1);"
                              " return c:Shout() .. c.total end)()"),
            "hey!2");
  vm.DoString("Host.Test.Counter.created = 7");
  EXPECT_EQ(Counter::created, 7);
  EXPECT_EQ(Eval<int>("Host.Test.Counter.created"), 7);
  EXPECT_EQ(Eval<int>("Host.Test.Mood.Angry"), 2);
}

TEST_F(BindingTest, EngineObjectsArePushedAsTheirDynamicTypeAndCheckedForDestroyed) {
  auto crate = std::make_shared<Crate>();
  crate->SetName("box");
  SetGlobal("thing", crate);
  // capacity is 3 and the first Poke returns 1, giving 4. This is also the one call that the pokes
  // check at the end accounts for.
  EXPECT_EQ(Eval<int>("thing.capacity + thing:Poke()"), 4);
  EXPECT_EQ(Eval<std::string>("tostring(thing)"), "box (Crate)");
  lua_getglobal(L, "thing");
  EXPECT_FALSE(lua::IsNull(L, -1));
  // The local shared_ptr still owns the crate, so its memory stays valid; only its lifetime state
  // changes. The value on the Lua stack was pushed before that, so IsNull must consult the object
  // at the time of the call.
  engine::ObjectLifetime::MarkDestroyed(*crate);
  EXPECT_TRUE(lua::IsNull(L, -1));
  lua_pop(L, 1);
  // One use for each route to a member: method call, field read, field write and property read.
  // Each must check the lifetime for itself.
  for (const char* use :
       {"thing:Poke()", "return thing.capacity", "thing.capacity = 1", "return thing.name"}) {
    EXPECT_NE(Failure(use).find("destroyed"), std::string::npos) << use;
  }
  // Still 1 from the call made before destruction, so the refused thing:Poke() did not reach the
  // method.
  EXPECT_EQ(crate->pokes, 1);
}

TEST_F(BindingTest, BadArgumentsAreLuaErrorsNamingTheCallAndPosition) {
  struct Case {
    const char* code;
    const char* message;
  };
  // The messages are matched as fragments, so some stop early. The third case calls Add with a dot
  // in order to pass a Vec2 as self. total and Shared are registered with getters alone, which
  // makes assigning to them an error.
  const Case cases[] = {
      {"Host.Test.Counter():Add(1, 'x')",
       "bad argument #2 to 'Test.Counter.Add' (number expected, got string)"},
      {"Host.Test.Counter():Add(1.5, 1)", "bad argument #1 to 'Test.Counter.Add' (number has no integer"},
      {"Host.Test.Counter().Add(Host.Test.Vec2(1, 1), 1, 1)",
       "on bad self (Test.Counter expected, got Test.Vec2)"},
      {"Host.Test.Vec2(1, 1):Dot()", "bad argument #1 to 'Test.Vec2.Dot' (Test.Vec2 expected, got no value)"},
      {"Host.Test.Vec2(1, 1).z = 3", "cannot set 'z' on Test.Vec2"},
      {"Host.Test.Counter().total = 3", "cannot set 'total' on Test.Counter"},
      {"Host.Test.Counter.Shared = 3", "cannot set 'Shared' on Test.Counter"},
  };
  for (const Case& c : cases) {
    std::string text = Failure(c.code);
    EXPECT_NE(text.find(c.message), std::string::npos) << c.code << "\n  gave: " << text;
    // Raised in the calling script, so the message points at its line.
    EXPECT_NE(text.find("(host):1:"), std::string::npos) << text;
  }
}

TEST_F(BindingTest, HostExceptionsBecomeLuaErrorsThatScriptsCanCatch) {
  lua::SetFunction(L, "Test.Fail",
                   [](const std::string& why) -> int { throw std::runtime_error("failed: " + why); });
  // pcall returns false and the message, and select(2, ...) keeps the message. The "(host):1:" in
  // front is the position of the calling script, added to the text of the exception.
  EXPECT_EQ(Eval<std::string>("select(2, pcall(function() return Host.Test.Fail('disk') end))"),
            "(host):1: failed: disk");
  // The machine is still usable afterwards and the stack is balanced.
  int top = lua_gettop(L);
  EXPECT_EQ(Eval<int>("1 + 1"), 2);
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(BindingTest, LuaFunctionsBecomeTypedCallbacksAndErrorsComeBackWithTraceback) {
  // Both are filled by Keep and called after DoString has returned, so each must keep its Lua
  // function alive by itself. As locals they are destroyed before the fixture's machine.
  std::function<double(double, double)> add;
  std::function<void(std::string)> onText;
  lua::SetFunction(L, "Test.Keep",
                   [&](std::function<double(double, double)> f, std::function<void(std::string)> g) {
                     add = std::move(f);
                     onText = std::move(g);
                   });
  vm.DoString(R"(
    seen = nil
    Host.Test.Keep(function(a, b) return a * b end, function(s)
      if s == 'boom' then error('bad text ' .. s) end
      seen = s
    end)
  )");
  EXPECT_DOUBLE_EQ(add(3, 4), 12);
  onText("hello");
  EXPECT_EQ(Eval<std::string>("seen"), "hello");
  try {
    // No pcall surrounds the script function here, so its error has to come out of the host's call
    // as a lua::Error.
    onText("boom");
    FAIL() << "no exception";
  } catch (const lua::Error& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("bad text boom"), std::string::npos) << text;
    EXPECT_NE(text.find("stack traceback"), std::string::npos) << text;
  }
  // Host callables cross into Lua as functions too.
  lua::Stack<std::function<int(int)>>::Push(L, [](int v) { return v * 2; });
  lua_setglobal(L, "double");
  EXPECT_EQ(Eval<int>("double(21)"), 42);
}

TEST_F(BindingTest, CallbacksOutlivingTheMachineAreSafeToCallAndDrop) {
  // Declared outside the block so that it outlives the machine whose function it wraps.
  std::function<void()> kept;
  {
    lua::Vm other;
    lua::SetFunction(other.State(), "Keep", [&](std::function<void()> f) { kept = std::move(f); });
    other.DoString("Host.Keep(function() end)");
  }
  EXPECT_THROW(kept(), lua::Error);
  // Dropping the callback is a step of its own: releasing the Lua reference must also work once
  // the state it belonged to is closed.
  kept = nullptr;
}

TEST_F(BindingTest, ContainersOutParametersAndInOutParameters) {
  // The Out parameter takes no script argument; it comes back as a further result after the
  // returned one. "a b c" is cut at the first space into "a" and "b c".
  lua::SetFunction(L, "Test.Split", [](const std::string& s, lua::Out<std::string> rest) {
    auto at = s.find(' ');
    rest = s.substr(at + 1);
    return s.substr(0, at);
  });
  // A non-const reference is both argument and result: 41 goes in and the changed 42 comes back,
  // although the lambda returns nothing.
  lua::SetFunction(L, "Test.Bump", [](int& n) { n += 1; });
  lua::SetFunction(L, "Test.Sum", [](const std::vector<int>& v) {
    int total = 0;
    for (int i : v)
      total += i;
    return total;
  });
  lua::SetFunction(L, "Test.Invert", [](const std::map<std::string, int>& m) {
    std::map<int, std::string> out;
    for (const auto& [k, v] : m)
      out[v] = k;
    return out;
  });
  lua::SetFunction(L, "Test.Bytes",
                   [](const std::vector<uint8_t>& b) { return std::vector<uint8_t>(b.rbegin(), b.rend()); });
  // Rest takes whatever arguments remain. A nil among them counts too, so (1, nil, 'x') gives 3.
  lua::SetFunction(L, "Test.Count", [](lua::Rest rest) { return rest.values.size(); });
  EXPECT_EQ(Eval<std::string>("table.concat({Host.Test.Split('a b c')}, '|')"), "a|b c");
  EXPECT_EQ(Eval<int>("Host.Test.Bump(41)"), 42);
  EXPECT_EQ(Eval<int>("Host.Test.Sum({1, 2, 3})"), 6);
  EXPECT_EQ(Eval<std::string>("Host.Test.Invert({one = 1, two = 2})[2]"), "two");
  // The expected string is built with its length, 3, because a plain literal would end at the
  // embedded zero byte. A Lua string may hold such bytes, and they must survive both directions.
  EXPECT_EQ(Eval<std::string>("Host.Test.Bytes('a\\0b')"), std::string("b\0a", 3));
  EXPECT_EQ(Eval<int>("Host.Test.Count(1, nil, 'x')"), 3);
  EXPECT_NE(Failure("Host.Test.Sum({1, 'x'})").find("element 2: number expected, got string"),
            std::string::npos);
}

TEST_F(BindingTest, PairsAndTuplesAreSeveralResults) {
  lua::SetFunction(L, "Test.PathAndName", [](const std::string& s) {
    return std::pair<std::string, std::string>("/" + s, s + ".ab");
  });
  lua::SetFunction(L, "Test.Three", [] { return std::tuple<int, std::string, bool>(1, "two", true); });
  // Fixes the order of results: the pair's two members come first and the Out value follows,
  // giving 7, 8, 9.
  lua::SetFunction(L, "Test.WithOut", [](lua::Out<int> extra) {
    extra = 9;
    return std::pair<int, int>(7, 8);
  });
  struct Case {
    const char* code;
    const char* expected;
  };
  // The count through select('#') tells two results from one table. Three's boolean is fetched
  // separately with tostring because table.concat accepts only strings and numbers.
  const Case cases[] = {
      {"select('#', Host.Test.PathAndName('ui'))", "2"},
      {"table.concat({Host.Test.PathAndName('ui')}, '|')", "/ui|ui.ab"},
      {"table.concat({Host.Test.Three()}, '|', 1, 2) .. tostring(select(3, Host.Test.Three()))", "1|twotrue"},
      {"table.concat({Host.Test.WithOut()}, '|')", "7|8|9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval<std::string>(c.code), c.expected) << c.code;
}

}  // namespace
