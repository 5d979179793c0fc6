// Host.Engine maths values: vectors, quaternion, colour, rectangle, bounds, rays and Mathf.
#include "engine/core/Math_lua.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// v * s and s * v for a vector type V.
template <typename V>
V Scaled(lua_State* L) {
  // Lua hands the operands to __mul in the order written, so 2 * v arrives with the number at
  // index 1 and the vector at index 2, and v * 2 the other way round. lua_type tells a real number
  // from a string of digits, so "2" * v does not take this branch.
  if (lua_type(L, 1) == LUA_TNUMBER) return lua::Stack<V>::Get(L, 2) * static_cast<float>(lua_tonumber(L, 1));
  // With the vector first, the second operand is read as a float. That holds for v * v too, so two
  // vectors are combined with Dot, or with Scale where the type has it.
  return lua::Stack<V>::Get(L, 1) * lua::Stack<float>::Get(L, 2);
}

// SmoothDamp's optional speed cap and step: no cap, and the frame's game time.
float MaxSpeedOr(std::optional<float> v) {
  // An explicit cap goes through as given, zero included, because the test is whether a value is
  // present, not what it is.
  return v.value_or(Mathf::Infinity);
}
float DeltaTimeOr(std::optional<float> v) {
  // The clock is read at the moment of the call, and only when the script gave no step. An
  // explicit 0 counts as a step and is not replaced by the frame's time.
  return v ? *v : static_cast<float>(Time::deltaTime());
}

// The vector functions; SmoothDamp's velocity, carried from call to call, comes back as a second
// result.
template <typename V>
void Motion(lua::Class<V>& c) {
  // The class comes in by reference, so these entries join the table the caller is already
  // filling. RegisterVectors uses this for Vector2 and Vector3 but not for Vector4.
  c.Function("LerpUnclamped", &V::LerpUnclamped)
      .Function("MoveTowards", &V::MoveTowards)
      .Function("SmoothDamp",
                [](V current, V target, V velocity, float smoothTime, std::optional<float> maxSpeed,
                   std::optional<float> deltaTime, lua::Out<V> newVelocity) {
                  // velocity is the lambda's own copy of the script's argument, and SmoothDamp
                  // updates that copy. The script has to take the second result, as in pos, vel =
                  // Vector2.SmoothDamp(pos, target, vel, 0.3), and pass it in again on the next
                  // frame.
                  V value = V::SmoothDamp(current, target, velocity, smoothTime, MaxSpeedOr(maxSpeed),
                                          DeltaTimeOr(deltaTime));
                  // Copied out after SmoothDamp has run; before the call it would hand back the
                  // velocity that came in.
                  newVelocity = velocity;
                  return value;
                });
}

template <typename V>
void Arithmetic(lua::Class<V>& c) {
  // Addition and subtraction take two values of the same type, so typed lambdas will do.
  // Multiplication takes the raw state, since the number may stand on either side and Scaled has
  // to look at the stack to find out.
  c.Metamethod("__add", [](const V& a, const V& b) { return a + b; })
      .Metamethod("__sub", [](const V& a, const V& b) { return a - b; })
      .Metamethod("__mul", [](lua_State* L) { return Scaled<V>(L); });
}

void RegisterVectors(lua_State* L) {
  lua::Class<Vector2> v2(L, "Engine.Vector2");
  // Components left out become 0: New(3) gives (3, 0) and New() gives (0, 0). Division is
  // registered as vector by number, with no form for a number divided by a vector.
  v2.Function("New", [](std::optional<float> x,
                        std::optional<float> y) { return Vector2(x.value_or(0), y.value_or(0)); })
      .Field("x", &Vector2::x)
      .Field("y", &Vector2::y)
      .Property("magnitude", &Vector2::magnitude)
      .Property("sqrMagnitude", &Vector2::sqrMagnitude)
      .Property("normalized", &Vector2::normalized)
      .StaticProperty("zero", &Vector2::zero)
      .StaticProperty("one", &Vector2::one)
      .StaticProperty("up", &Vector2::up)
      .StaticProperty("right", &Vector2::right)
      .Function("Dot", &Vector2::Dot)
      .Function("Distance", &Vector2::Distance)
      .Function("Lerp", &Vector2::Lerp)
      .Function("Scale", &Vector2::Scale)
      .Metamethod("__div", [](const Vector2& v, float s) { return v / s; })
      .Metamethod("__unm", [](const Vector2& v) { return -v; })
      .ToString([](const Vector2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); });
  Arithmetic(v2);
  Motion(v2);

  lua::Class<Vector3> v3(L, "Engine.Vector3");
  v3.Function("New",
              [](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
                return Vector3(x.value_or(0), y.value_or(0), z.value_or(0));
              })
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z)
      .Property("magnitude", &Vector3::magnitude)
      .Property("sqrMagnitude", &Vector3::sqrMagnitude)
      .Property("normalized", &Vector3::normalized)
      .StaticProperty("zero", &Vector3::zero)
      .StaticProperty("one", &Vector3::one)
      .StaticProperty("up", &Vector3::up)
      .StaticProperty("down", &Vector3::down)
      .StaticProperty("right", &Vector3::right)
      .StaticProperty("left", &Vector3::left)
      .StaticProperty("forward", &Vector3::forward)
      .StaticProperty("back", &Vector3::back)
      .Function("Dot", &Vector3::Dot)
      .Function("Cross", &Vector3::Cross)
      .Function("Distance", &Vector3::Distance)
      .Function("Lerp", &Vector3::Lerp)
      .Function("Scale", &Vector3::Scale)
      .Metamethod("__div", [](const Vector3& v, float s) { return v / s; })
      .Metamethod("__unm", [](const Vector3& v) { return -v; })
      .ToString([](const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); });
  Arithmetic(v3);
  Motion(v3);

  lua::Class<Vector4> v4(L, "Engine.Vector4");
  v4.Function(
        "New",
        [](std::optional<float> x, std::optional<float> y, std::optional<float> z, std::optional<float> w) {
          return Vector4(x.value_or(0), y.value_or(0), z.value_or(0), w.value_or(0));
        })
      .Field("x", &Vector4::x)
      .Field("y", &Vector4::y)
      .Field("z", &Vector4::z)
      .Field("w", &Vector4::w)
      .Property("magnitude", &Vector4::magnitude)
      .StaticProperty("zero", &Vector4::zero)
      .StaticProperty("one", &Vector4::one)
      .Function("Dot", &Vector4::Dot)
      .ToString([](const Vector4& v) {
        return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
      });
  // Vector4 gets the operators +, - and * but no division, negation or Motion entries, so a script
  // halves one with v * 0.5.
  Arithmetic(v4);
}

void RegisterRotationsAndColours(lua_State* L) {
  lua::Class<Quaternion>(L, "Engine.Quaternion")
      .Function("New", [](float x, float y, float z, float w) { return Quaternion(x, y, z, w); })
      .Field("x", &Quaternion::x)
      .Field("y", &Quaternion::y)
      .Field("z", &Quaternion::z)
      .Field("w", &Quaternion::w)
      .Property("eulerAngles", &Quaternion::eulerAngles)
      .Property("normalized", &Quaternion::normalized)
      .StaticProperty("identity", &Quaternion::identity)
      .Function("Euler",
                [](lua_State* L) {
                  // One name serves two call forms, told apart by the first argument alone:
                  // Euler(0, 90, 0) with three numbers, or Euler(v) with a Vector3. Once the first
                  // is a number, the other two are read as numbers as well.
                  if (lua_type(L, 1) == LUA_TNUMBER) {
                    return Quaternion::Euler(lua::Stack<float>::Get(L, 1), lua::Stack<float>::Get(L, 2),
                                             lua::Stack<float>::Get(L, 3));
                  }
                  return Quaternion::Euler(lua::Stack<Vector3>::Get(L, 1));
                })
      .Function("AngleAxis", &Quaternion::AngleAxis)
      .Function("Inverse", &Quaternion::Inverse)
      .Function("Dot", &Quaternion::Dot)
      .Function("Angle", &Quaternion::Angle)
      .Function("Slerp", &Quaternion::Slerp)
      .Metamethod("__mul",
                  [](lua_State* L) -> std::variant<Quaternion, Vector3> {
                    // The quaternion must stand on the left. For v * q Lua picks the vector's
                    // __mul first, which is Scaled and reads a number on the right, so rotating a
                    // vector is written q * v.
                    Quaternion q = lua::Stack<Quaternion>::Get(L, 1);
                    // The right operand's type is looked up before it is read, because a
                    // quaternion there is just as valid and has to reach the last line. The null
                    // check comes first so that CastTo gets a box to work on.
                    if (lua::detail::ToBox(L, 2) != nullptr &&
                        lua::detail::CastTo(lua::detail::ToBox(L, 2), &lua::detail::MetaOf<Vector3>())) {
                      // This product is a Vector3 and the one below a Quaternion; the variant
                      // return type lets one metamethod give either.
                      return q * lua::Stack<Vector3>::Get(L, 2);
                    }
                    return q * lua::Stack<Quaternion>::Get(L, 2);
                  })
      .ToString([](const Quaternion& q) {
        // Components of a unit quaternion lie between -1 and 1, so small turns need the extra
        // digits: 0.5 degrees about one axis puts about 0.00436 in that component, which two
        // decimals would show as 0.00.
        return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
      });

  // Alpha may be left out and is then 1, so New(1, 0, 0) is opaque; the other three channels have
  // no default.
  lua::Class<Color>(L, "Engine.Color")
      .Function("New", [](float r, float g, float b,
                          std::optional<float> a) { return Color(r, g, b, a.value_or(1)); })
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a)
      .StaticProperty("white", &Color::white)
      .StaticProperty("black", &Color::black)
      .StaticProperty("clear", &Color::clear)
      .StaticProperty("red", &Color::red)
      .StaticProperty("green", &Color::green)
      .StaticProperty("blue", &Color::blue)
      .StaticProperty("yellow", &Color::yellow)
      .StaticProperty("gray", &Color::gray)
      .Function("Lerp", &Color::Lerp)
      .Metamethod("__add", [](const Color& a, const Color& b) { return a + b; })
      .Metamethod("__mul",
                  [](lua_State* L) {
                    // The number is looked for on the right only, unlike with the vectors: c * 0.5
                    // scales a colour, while in 0.5 * c the first operand is still read as a
                    // Color.
                    if (lua_type(L, 2) == LUA_TNUMBER)
                      return lua::Stack<Color>::Get(L, 1) * lua::Stack<float>::Get(L, 2);
                    return lua::Stack<Color>::Get(L, 1) * lua::Stack<Color>::Get(L, 2);
                  })
      .ToString([](const Color& c) {
        // One step of an 8-bit channel is 1/255, about 0.004, so three decimals keep neighbouring
        // levels apart: 127 prints as 0.498 and 128 as 0.502.
        return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
      });
}

void RegisterShapes(lua_State* L) {
  lua::Class<Rect>(L, "Engine.Rect")
      .Function("New", [](float x, float y, float w, float h) { return Rect(x, y, w, h); })
      .Function("MinMaxRect", &Rect::MinMaxRect)
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height)
      .Property("xMin", &Rect::xMin)
      .Property("yMin", &Rect::yMin)
      .Property("xMax", &Rect::xMax)
      .Property("yMax", &Rect::yMax)
      .Property("position", &Rect::position)
      .Property("size", &Rect::size)
      .Property("center", &Rect::center)
      .Property("min", &Rect::min)
      .Property("max", &Rect::max)
      .Method("Contains", [](const Rect& r, Vector2 p) { return r.Contains(p); })
      .Method("Overlaps", &Rect::Overlaps)
      .ToString([](const Rect& r) {
        return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
      });
  // New takes the size, whereas the field kept for scripts is extents. size has a getter alone, so
  // a script resizes the box through extents or SetMinMax.
  lua::Class<Bounds>(L, "Engine.Bounds")
      .Function("New", [](Vector3 center, Vector3 size) { return Bounds(center, size); })
      .Field("center", &Bounds::center)
      .Field("extents", &Bounds::extents)
      .Property("size", &Bounds::size)
      .Property("min", &Bounds::min)
      .Property("max", &Bounds::max)
      .Method("SetMinMax", &Bounds::SetMinMax)
      .Method("Encapsulate", &Bounds::Encapsulate)
      .Method("Contains", &Bounds::Contains);
  lua::Class<Ray>(L, "Engine.Ray")
      .Function("New", [](Vector3 origin, Vector3 direction) { return Ray(origin, direction); })
      .Field("origin", &Ray::origin)
      .Field("direction", &Ray::direction)
      .Method("GetPoint", &Ray::GetPoint);
  lua::Class<Ray2D>(L, "Engine.Ray2D")
      .Function("New", [](Vector2 origin, Vector2 direction) { return Ray2D(origin, direction); })
      .Field("origin", &Ray2D::origin)
      .Field("direction", &Ray2D::direction)
      .Method("GetPoint", &Ray2D::GetPoint);
}

// Gives lua::Class a C++ type to register the Mathf table under. It holds no state, and the table
// consists of constants and plain functions.
struct MathfTag {};

void RegisterMathf(lua_State* L) {
  // The standard functions are wrapped in lambdas because they are overloaded, and a bare
  // &std::floor would not say which version is meant; the float parameter settles it. Round
  // follows the current rounding mode, by default half to even, so 0.5 gives 0 while 1.5 and 2.5
  // both give 2. Min and Max return the other argument when one is NaN. The trigonometric
  // functions work in radians.
  lua::Class<MathfTag>(L, "Engine.Mathf")
      .Constant("PI", Mathf::PI)
      .Constant("Deg2Rad", Mathf::Deg2Rad)
      .Constant("Rad2Deg", Mathf::Rad2Deg)
      .Constant("Epsilon", Mathf::Epsilon)
      .Constant("Infinity", Mathf::Infinity)
      .Constant("NegativeInfinity", -Mathf::Infinity)
      .Function("Clamp", [](float v, float lo, float hi) { return Mathf::Clamp(v, lo, hi); })
      .Function("Clamp01", &Mathf::Clamp01)
      .Function("Lerp", &Mathf::Lerp)
      .Function("LerpUnclamped", &Mathf::LerpUnclamped)
      .Function("InverseLerp", &Mathf::InverseLerp)
      .Function("Approximately", &Mathf::Approximately)
      .Function("Sign", &Mathf::Sign)
      .Function("Repeat", &Mathf::Repeat)
      .Function("PingPong", &Mathf::PingPong)
      .Function("MoveTowards", &Mathf::MoveTowards)
      .Function("DeltaAngle", &Mathf::DeltaAngle)
      .Function("SmoothStep", &Mathf::SmoothStep)
      .Function("RoundToInt", &Mathf::RoundToInt)
      .Function("FloorToInt", &Mathf::FloorToInt)
      .Function("CeilToInt", &Mathf::CeilToInt)
      .Function("Round", [](float v) { return std::nearbyint(v); })
      .Function("Floor", [](float v) { return std::floor(v); })
      .Function("Ceil", [](float v) { return std::ceil(v); })
      .Function("Abs", [](float v) { return std::fabs(v); })
      .Function("Sqrt", [](float v) { return std::sqrt(v); })
      .Function("Pow", [](float a, float b) { return std::pow(a, b); })
      .Function("Sin", [](float v) { return std::sin(v); })
      .Function("Cos", [](float v) { return std::cos(v); })
      .Function("Tan", [](float v) { return std::tan(v); })
      .Function("Atan2", [](float y, float x) { return std::atan2(y, x); })
      .Function("Min", [](float a, float b) { return std::fmin(a, b); })
      .Function("Max", [](float a, float b) { return std::fmax(a, b); })
      .Function("MoveTowardsAngle", &Mathf::MoveTowardsAngle)
      .Function("LerpAngle", &Mathf::LerpAngle)
      .Function(
          "SmoothDamp",
          [](float current, float target, float velocity, float smoothTime, std::optional<float> maxSpeed,
             std::optional<float> deltaTime, lua::Out<float> newVelocity) {
            // The scalar twin of the lambda in Motion, with the same order: SmoothDamp changes the
            // local velocity, which is then copied out.
            float value = Mathf::SmoothDamp(current, target, velocity, smoothTime, MaxSpeedOr(maxSpeed),
                                            DeltaTimeOr(deltaTime));
            newVelocity = velocity;
            return value;
          })
      .Function("Gamma", &Mathf::Gamma)
      .Function("Log", [](float v,
                          std::optional<float> base) { return base ? Mathf::Log(v, *base) : Mathf::Log(v); })
      .Function("Log10", [](float v) { return std::log10(v); })
      .Function("Exp", [](float v) { return std::exp(v); })
      .Function("Asin", [](float v) { return std::asin(v); })
      .Function("Acos", [](float v) { return std::acos(v); })
      .Function("Atan", [](float v) { return std::atan(v); })
      .Function("IsPowerOfTwo", &Mathf::IsPowerOfTwo)
      .Function("NextPowerOfTwo", &Mathf::NextPowerOfTwo)
      .Function("ClosestPowerOfTwo", &Mathf::ClosestPowerOfTwo);
}

}  // namespace

// No class in these four groups names another as its Base, so the groups do not extend each other.
void RegisterMathLua(lua_State* L) {
  RegisterVectors(L);
  RegisterRotationsAndColours(L);
  RegisterShapes(L);
  RegisterMathf(L);
}

}  // namespace engine
