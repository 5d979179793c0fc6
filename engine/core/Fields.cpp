// Reading and writing of document field values. Reading is forgiving about shape where the meaning
// is plain ([x, y] or {"x":, "y":}) and strict about type: a wrong type is logged and leaves the
// field as it was, so one bad value never stops a scene from loading.
#include "engine/core/Fields.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {

// Copies up to n numbers into out and returns false at the first value that is not a number.
// Components before that one are already written by then, so callers pass a scratch array and copy
// it to the real field only on success.
bool ReadFloats(const json& v, float* out, int n, const char* const* names) {
  if (v.is_array()) {
    // Only too few elements is an error. Extra ones are ignored, so [1, 2, 3] read with n = 2
    // gives 1 and 2.
    if (static_cast<int>(v.size()) < n) return false;
    for (int i = 0; i < n; ++i) {
      if (!v[i].is_number()) return false;
      out[i] = v[i].get<float>();
    }
    return true;
  }
  if (v.is_object()) {
    for (int i = 0; i < n; ++i) {
      auto it = v.find(names[i]);
      if (it == v.end()) continue;  // missing components keep their value
      if (!it->is_number()) return false;
      out[i] = it->get<float>();
    }
    return true;
  }
  return false;
}

json WriteFloats(const float* in, int n) {
  json arr = json::array();
  for (int i = 0; i < n; ++i)
    arr.push_back(in[i]);
  return arr;
}

// Component names in memory order, since names[i] fills out[i]. A type with fewer components uses
// the front of the table: Vector2 reads only "x" and "y".
constexpr const char* XYZW[] = {"x", "y", "z", "w"};
constexpr const char* RGBA[] = {"r", "g", "b", "a"};
constexpr const char* XYWH[] = {"x", "y", "width", "height"};

// Returns 0 to 15, or -1 for a character that is not a hex digit, which the colour reader tests
// before it combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A key whose value is null still counts as present.
bool Fields::Has(std::string_view key) const {
  return Find(key) != nullptr;
}

// The pointer leads into values_, so it must not be kept across a write to the document. Values
// that are not a JSON object behave as if every key were missing.
const json* Fields::Find(std::string_view key) const {
  if (!values_.is_object()) return nullptr;
  auto it = values_.find(std::string(key));
  return it == values_.end() ? nullptr : &*it;
}

// This only logs. Each caller must return without touching its field for the message to be true.
void Fields::TypeError(std::string_view key, const char* expected) const {
  Debug::LogWarningf("{}: field '{}' should be {}; keeping its default",
                     context_.source.empty() ? "document" : context_.source, key, expected);
}

// Defines one overload per scalar type. Reading has three outcomes: a missing key leaves the field
// alone silently, a wrong type logs and leaves it alone, and a match overwrites it. Check decides
// how strict a type is: is_number lets a float field accept 3, while is_number_integer makes an
// int field reject 3.0.
#define SHELL_FIELD_SCALAR(Type, Check, Expected)          \
  void Fields::operator()(std::string_view key, Type& v) { \
    if (writing()) {                                       \
      values_[std::string(key)] = v;                       \
      return;                                              \
    }                                                      \
    const json* j = Find(key);                             \
    if (!j) return;                                        \
    if (!(j->Check())) {                                   \
      TypeError(key, Expected);                            \
      return;                                              \
    }                                                      \
    v = j->get<Type>();                                    \
  }

SHELL_FIELD_SCALAR(bool, is_boolean, "true or false")
SHELL_FIELD_SCALAR(int, is_number_integer, "an integer")
SHELL_FIELD_SCALAR(int64_t, is_number_integer, "an integer")
SHELL_FIELD_SCALAR(float, is_number, "a number")
SHELL_FIELD_SCALAR(double, is_number, "a number")
SHELL_FIELD_SCALAR(std::string, is_string, "a string")
#undef SHELL_FIELD_SCALAR

void Fields::operator()(std::string_view key, json& v) {
  if (writing()) {
    values_[std::string(key)] = v;
    return;
  }
  // Free-form data has no expected type, so whatever is there is copied, an explicit null
  // included.
  if (const json* j = Find(key)) v = *j;
}

// Treats the value as N consecutive floats. Reading works on tmp, which starts with the current
// components: {"y": 5} on a Vector2 of (1, 2) gives (1, 5), and a failure halfway leaves v
// untouched.
#define SHELL_FIELD_FLOATS(Type, N, Names, Expected)       \
  void Fields::operator()(std::string_view key, Type& v) { \
    float* f = reinterpret_cast<float*>(&v);               \
    if (writing()) {                                       \
      values_[std::string(key)] = WriteFloats(f, N);       \
      return;                                              \
    }                                                      \
    const json* j = Find(key);                             \
    if (!j) return;                                        \
    float tmp[4];                                          \
    for (int i = 0; i < N; ++i)                            \
      tmp[i] = f[i];                                       \
    if (!ReadFloats(*j, tmp, N, Names)) {                  \
      TypeError(key, Expected);                            \
      return;                                              \
    }                                                      \
    for (int i = 0; i < N; ++i)                            \
      f[i] = tmp[i];                                       \
  }

// The float pointer in the macro above relies on these types holding nothing but their floats.
// Adding a member to one of them stops the build here instead of corrupting reads and writes.
static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float) &&
              sizeof(Vector4) == 4 * sizeof(float) && sizeof(Quaternion) == 4 * sizeof(float) &&
              sizeof(Rect) == 4 * sizeof(float));
SHELL_FIELD_FLOATS(Vector2, 2, XYZW, "[x, y]")
SHELL_FIELD_FLOATS(Vector3, 3, XYZW, "[x, y, z]")
SHELL_FIELD_FLOATS(Vector4, 4, XYZW, "[x, y, z, w]")
SHELL_FIELD_FLOATS(Quaternion, 4, XYZW, "[x, y, z, w]")
SHELL_FIELD_FLOATS(Rect, 4, XYWH, "[x, y, width, height]")
#undef SHELL_FIELD_FLOATS

void Fields::operator()(std::string_view key, Color& v) {
  if (writing()) {
    values_[std::string(key)] = json::array({v.r, v.g, v.b, v.a});
    return;
  }
  const json* j = Find(key);
  if (!j) return;
  if (j->is_string()) {
    // "#RRGGBB" or "#RRGGBBAA"
    std::string s = j->get<std::string>();
    // The leading # is optional, so "FF8000" reads the same as "#FF8000".
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) {
      TypeError(key, "a colour: [r, g, b, a] in 0..1 or \"#RRGGBB(AA)\"");
      return;
    }
    // Alpha starts at 1, so a six-digit colour is opaque. "#FF8000" gives the pairs 255, 128 and
    // 0, which become 1, about 0.502 and 0.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        TypeError(key, "a colour: [r, g, b, a] in 0..1 or \"#RRGGBB(AA)\"");
        return;
      }
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    v = {c[0], c[1], c[2], c[3]};
    return;
  }
  // Starts from the current colour so that the object form can name only some components, as in
  // {"a": 0.5}, and keep the rest.
  float c[4] = {v.r, v.g, v.b, v.a};
  // Three numbers mean an opaque colour. Without this the field's previous alpha would stay.
  if (j->is_array() && j->size() == 3) c[3] = 1;
  // The count passed follows the array's length, capped at 4, because ReadFloats rejects arrays
  // shorter than the count. That lets three elements through, and the size check then turns away
  // shorter arrays, which would otherwise pass with their own length.
  bool ok = j->is_array()
                ? ReadFloats(*j, c, static_cast<int>(std::min<size_t>(j->size(), 4)), RGBA) && j->size() >= 3
                : ReadFloats(*j, c, 4, RGBA);
  if (!ok) {
    TypeError(key, "a colour: [r, g, b, a] in 0..1 or \"#RRGGBB(AA)\"");
    return;
  }
  v = {c[0], c[1], c[2], c[3]};
}

// Every non-null reference is written as an index into externals, even one that points inside the
// tree being copied. ReadReference sorts out which is which through remap, so writing needs no
// knowledge of the copies.
void Fields::WriteReference(std::string_view key, const std::shared_ptr<Object>& ref) {
  if (IsNull(ref)) {
    values_[std::string(key)] = nullptr;
    return;
  }
  context_.externals.push_back(ref);
  // The index is that of the entry just pushed: the third reference is written as {"ext": 2}.
  values_[std::string(key)] = json{{"ext", context_.externals.size() - 1}};
}

// Tries the three forms in the order ref, ext, asset. The reference overload in the header skips
// this call for a missing key, so a missing key keeps the field while an explicit null clears it.
std::shared_ptr<Object> Fields::ReadReference(std::string_view key) {
  const json* j = Find(key);
  if (!j || j->is_null()) return nullptr;
  if (!j->is_object()) {
    TypeError(key, "a reference: {\"ref\": id}, {\"asset\": path, \"type\": name} or null");
    return nullptr;
  }
  // The id is looked up at once and not retried later, so locals must already hold every object
  // and component of the document before fields are read.
  if (auto it = j->find("ref"); it != j->end() && it->is_number_integer()) {
    auto hit = context_.locals.find(it->get<int64_t>());
    if (hit == context_.locals.end()) {
      Debug::LogWarningf("{}: field '{}' refers to id {}, which no object or component of the document has",
                         context_.source.empty() ? "document" : context_.source, key, it->get<int64_t>());
      return nullptr;
    }
    return hit->second;
  }
  if (auto it = j->find("ext"); it != j->end() && it->is_number_unsigned()) {
    size_t index = it->get<size_t>();
    // An index is only meaningful with the same context that wrote it.
    if (index >= context_.externals.size()) return nullptr;
    auto original = context_.externals[index];
    // Inside the copied tree: the copy; outside it: the same object as the original refers to.
    if (auto copy = context_.remap.find(original.get()); copy != context_.remap.end()) return copy->second;
    return original;
  }
  if (auto it = j->find("asset"); it != j->end() && it->is_string()) {
    // The type is optional. Without one the resolver gets an empty name, and the warning below
    // says "any type".
    std::string type = j->value("type", "");
    auto asset = SceneManager::ResolveAsset(it->get<std::string>(), type);
    if (!asset) {
      Debug::LogWarningf("{}: field '{}': asset '{}' ({}) was not found",
                         context_.source.empty() ? "document" : context_.source, key, it->get<std::string>(),
                         type.empty() ? "any type" : type);
    }
    return asset;
  }
  TypeError(key, "a reference: {\"ref\": id}, {\"asset\": path, \"type\": name} or null");
  return nullptr;
}

// The destroyed check comes first because gameObject() throws for a destroyed component. Anything
// that is not a live component is returned unchanged.
std::shared_ptr<Object> Fields::ObjectOf(const std::shared_ptr<Object>& resolved) {
  if (auto c = std::dynamic_pointer_cast<Component>(resolved); c && !c->IsDestroyed()) return c->gameObject();
  return resolved;
}

// Lets Cast turn a reference to an object, or to one of its components, into the first component
// of the field's type on that object. Assets and destroyed objects give an empty list.
std::vector<std::shared_ptr<Component>> Fields::ComponentsOf(const std::shared_ptr<Object>& resolved) {
  std::shared_ptr<Object> o = ObjectOf(resolved);
  if (auto go = std::dynamic_pointer_cast<GameObject>(o); go && !go->IsDestroyed()) return go->components();
  return {};
}

// Cast calls this last, once neither the object itself nor its owner or sibling components fit,
// and only with a non-null object.
void Fields::RefTypeError(std::string_view key, const std::shared_ptr<Object>& resolved) const {
  Debug::LogWarningf("{}: field '{}' refers to a {} '{}', which is not of the field's type",
                     context_.source.empty() ? "document" : context_.source, key, resolved->TypeName(),
                     resolved->name());
}

// Components that override Transfer call this first, which is how "enabled" gets read and copied
// for them. The value goes straight into the member, so no enable or disable callback runs from
// here.
void Behaviour::Transfer(Fields& f) {
  Component::Transfer(f);
  f("enabled", enabled_);
}

}  // namespace engine
