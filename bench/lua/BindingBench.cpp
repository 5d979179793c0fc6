// The binding layer against hand-written lua_CFunctions (luaL_checkudata) doing the same work, in one
// run: a host instance method taking two numbers, a property read, and a host object returned.
// Each benchmark iteration runs a Lua loop of LOOP operations; compare the pairs' times.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <new>
#include <string>

#include "lua/Binding.h"

namespace {

constexpr int LOOP = 1000;

struct Point {
  double x = 1, y = 2;
  double Add(double a, double b) const { return x + a + b; }
  Point Moved(double dx) const { return Point{x + dx, y}; }
};

// The plain C API version: the userdata holds the Point itself.
const char* const RAW_NAME = "RawPoint";

int RawAdd(lua_State* L) {
  auto* p = static_cast<Point*>(luaL_checkudata(L, 1, RAW_NAME));
  double a = luaL_checknumber(L, 2);
  double b = luaL_checknumber(L, 3);
  lua_pushnumber(L, p->Add(a, b));
  return 1;
}

int RawMoved(lua_State* L) {
  auto* p = static_cast<Point*>(luaL_checkudata(L, 1, RAW_NAME));
  double dx = luaL_checknumber(L, 2);
  auto* out = static_cast<Point*>(lua_newuserdatauv(L, sizeof(Point), 0));
  new (out) Point(p->Moved(dx));
  luaL_setmetatable(L, RAW_NAME);
  return 1;
}

int RawIndex(lua_State* L) {
  auto* p = static_cast<Point*>(luaL_checkudata(L, 1, RAW_NAME));
  const char* key = luaL_checkstring(L, 2);
  if (key[0] == 'x' && key[1] == 0) {
    lua_pushnumber(L, p->x);
    return 1;
  }
  if (key[0] == 'y' && key[1] == 0) {
    lua_pushnumber(L, p->y);
    return 1;
  }
  // Methods live in the metatable's method table (upvalue 1).
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  return 1;
}

class Fixture {
 public:
  Fixture() {
    L = vm.State();
    lua::Class<Point>(L, "Bench.Point")
        .Function("New", []() { return Point{}; })
        .Field("x", &Point::x)
        .Field("y", &Point::y)
        .Method("Add", &Point::Add)
        .Method("Moved", &Point::Moved);
    lua::Class<Point>(L, "Bench.Point");

    luaL_newmetatable(L, RAW_NAME);
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    lua_pushcfunction(L, &RawMoved);
    lua_setfield(L, -2, "Moved");
    lua_pushcclosure(L, &RawIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    auto* raw = static_cast<Point*>(lua_newuserdatauv(L, sizeof(Point), 0));
    new (raw) Point();
    luaL_setmetatable(L, RAW_NAME);
    lua_setglobal(L, "raw");
    vm.DoString("ours = Host.Bench.Point.New()");
  }

  // A Lua function running `body` LOOP times with `p` bound to the object.
  int Compile(const std::string& object, const std::string& body) {
    std::string code = "local p = " + object + " return function() local s = 0 for i = 1, " +
                       std::to_string(LOOP) + " do " + body + " end return s end";
    luaL_loadstring(L, code.c_str());
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }

  void Run(int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 1);
    lua_pop(L, 1);
  }

  lua::Vm vm;
  lua_State* L;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void Loop(benchmark::State& state, const std::string& object, const std::string& body) {
  Fixture& f = TheFixture();
  int ref = f.Compile(object, body);
  for (auto _ : state)
    f.Run(ref);
  state.SetItemsProcessed(state.iterations() * LOOP);
  luaL_unref(f.L, LUA_REGISTRYINDEX, ref);
}

void MethodTwoNumbers_Binding(benchmark::State& s) {
  Loop(s, "ours", "s = s + p:Add(i, 2)");
}
void MethodTwoNumbers_CApi(benchmark::State& s) {
  Loop(s, "raw", "s = s + p:Add(i, 2)");
}
void PropertyRead_Binding(benchmark::State& s) {
  Loop(s, "ours", "s = s + p.x");
}
void PropertyRead_CApi(benchmark::State& s) {
  Loop(s, "raw", "s = s + p.x");
}
void ReturnObject_Binding(benchmark::State& s) {
  Loop(s, "ours", "local q = p:Moved(i)");
}
void ReturnObject_CApi(benchmark::State& s) {
  Loop(s, "raw", "local q = p:Moved(i)");
}

BENCHMARK(MethodTwoNumbers_Binding);
BENCHMARK(MethodTwoNumbers_CApi);
BENCHMARK(PropertyRead_Binding);
BENCHMARK(PropertyRead_CApi);
BENCHMARK(ReturnObject_Binding);
BENCHMARK(ReturnObject_CApi);

}  // namespace

BENCHMARK_MAIN();
