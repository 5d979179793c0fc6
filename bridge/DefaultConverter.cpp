// Built-in transformers and the two conversion algorithms. Number text is locale-independent: "." is
// the decimal point whatever the process locale (docs/value-encoding.md lists the exact forms).
#include "bridge/DefaultConverter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "bridge/Errors.h"
#include "bridge/RefObject.h"
#include "bridge/detail/Utf.h"

namespace Trelvo::Cross::Impl {
namespace {

// Converts values to and from the strings that cross the bridge. Decoding unwraps a nullable,
// tries the decoder table, and otherwise parses JSON or, for an interface, builds a proxy from a
// reference record. Encoding tries the encoder table, then enters delegates and interfaces in the
// reference table and sends their id, and writes the rest as JSON. The constructor fills both
// tables with built-in types and SetTypeConvert adds to them. References work only after the step
// returned by OnProvide has run, as it supplies the peers they need.
std::string_view Trim(std::string_view s) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

[[noreturn]] void BadFormat(const std::string& text) {
  throw FormatException("The input string '" + text + "' was not in a correct format.");
}

// At most one sign, then decimal digits only: the number reader below accepts a '-' of its own, so a
// '+' is taken off only when digits follow it ("+-5" is no number), and nothing surrounds the text.
int64_t ParseInteger(const std::string& text, int64_t lo, int64_t hi, const char* what) {
  std::string_view s = text;
  if (s.size() > 1 && s.front() == '+' && s[1] >= '0' && s[1] <= '9') s.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || end != s.data() + s.size()) {
    // Reached when text follows the digits; if the digits alone already overflow, as in
    // "99999999999999999999x", the overflow is what gets reported.
    if (ec == std::errc::result_out_of_range)
      throw OverflowException(std::string("Value was either too large or too small for ") + what + ".");
    BadFormat(text);
  }
  // Two kinds of overflow meet here: "2147483648" fits the 64-bit v but exceeds hi for an Int32,
  // while twenty nines fail in from_chars itself, which leaves v at 0.
  if (ec == std::errc::result_out_of_range || v < lo || v > hi)
    throw OverflowException(std::string("Value was either too large or too small for ") + what + ".");
  return v;
}

template <class F>
F ParseReal(const std::string& text) {
  std::string_view s = Trim(text);
  // from_chars accepts no leading '+', so it is taken off, except before a '-': "+-5" stays whole
  // and is refused as badly formed.
  if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-') s.remove_prefix(1);
  F v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || end != s.data() + s.size()) BadFormat(text);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the type's range: a huge magnitude becomes infinity, a vanishing one zero (sign kept).
    bool negative = s.front() == '-';
    // Reading the text again as a double gives a magnitude to judge by: "1e39" is above the float
    // maximum of about 3.4e38 and becomes infinity, while "1e-50" is cast down to 0.
    if constexpr (std::is_same_v<F, float>) {
      double wide = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
      if (r.ec == std::errc{}) {
        if (std::fabs(wide) > std::numeric_limits<float>::max())
          return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return static_cast<float>(wide);
      }
    }
    // Without a usable double the exponent's sign decides: "1e400" becomes infinity and "-1e-400"
    // becomes negative zero.
    auto e = s.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    if (tiny) return negative ? -F(0) : F(0);
    return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  }
  return v;
}

template <class F>
std::string FormatGeneral(F v, int precision) {
  // ParseReal reads these spellings back, since from_chars accepts "nan" and "infinity" in any
  // letter case.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // The precision counts significant digits and trailing zeros are dropped: with 7, 0.1f gives
  // "0.1" and 1234567936.0f gives "1.234568e+09", whose 'e' is raised to 'E' below.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
  (void)ec;
  std::string s(buf, end);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

void WriteInt32(int32_t v, std::string& out) {
  // The longest result, "-2147483648", has 11 characters, so the conversion cannot run out of room
  // and its error code can be ignored.
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.assign(buf, end);
}
std::string WriteInt32(int32_t v) {
  std::string out;
  WriteInt32(v, out);
  return out;
}
void WriteBool(bool v, std::string& out) {
  if (v) {
    out.assign("True", 4);
  } else {
    out.assign("False", 5);
  }
}
std::string WriteBool(bool v) {
  std::string out;
  WriteBool(v, out);
  return out;
}

}  // namespace

// Seven digits here and fifteen for double are fewer than an exact round trip needs, so
// neighbouring values can share one text.
std::string DefaultConverter::FormatFloat(float v) {
  return FormatGeneral(v, 7);
}
std::string DefaultConverter::FormatDouble(double v) {
  return FormatGeneral(v, 15);
}

DefaultConverter::DefaultConverter() {
  // Both tables are keyed by descriptor address, so lookups rely on TypeOf returning the same
  // object for a type each time.
  auto& dec = _fromNativeForceTransformerDict;
  dec[&TypeOf<int32_t>()] = [](const TypeDesc&, const std::string& s) -> Value {
    return Value(static_cast<int32_t>(ParseInteger(s, INT32_MIN, INT32_MAX, "an Int32")));
  };
  dec[&TypeOf<float>()] = [](const TypeDesc&, const std::string& s) -> Value {
    return Value(ParseReal<float>(s));
  };
  dec[&TypeOf<double>()] = [](const TypeDesc&, const std::string& s) -> Value {
    return Value(ParseReal<double>(s));
  };
  dec[&TypeOf<bool>()] = [](const TypeDesc&, const std::string& s) -> Value {
    // Unlike the integer reader, this one allows surrounding whitespace and any letter case: "
    // TRUE " is true, but "1" is refused.
    std::string_view t = Trim(s);
    auto equalsIgnoringCase = [&](std::string_view word) { return EqualsIgnoringCase(t, word); };
    if (equalsIgnoringCase("true")) return Value(true);
    if (equalsIgnoringCase("false")) return Value(false);
    throw FormatException("String '" + s + "' was not recognized as a valid Boolean.");
  };
  dec[&TypeOf<char16_t>()] = [](const TypeDesc&, const std::string& s) -> Value {
    // The text is the number of a UTF-16 code unit, so "65" gives 'A'; the encoder below differs
    // in that it writes the character itself.
    return Value(static_cast<char16_t>(ParseInteger(s, 0, 0xFFFF, "a character")));
  };
  dec[&TypeOf<std::string>()] = [](const TypeDesc&, const std::string& s) -> Value {
    // A string has to arrive as JSON, quotes included; bare text makes the parse throw. JSON null
    // becomes an empty Value, which is distinct from an empty string.
    Json j = Json::parse(s);
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_null()) return Value();
    // Any other JSON value is handed on as it is; the caller's cast to string then fails.
    return Value(std::move(j));
  };

  auto& enc = toNativeForceTransformerDict;
  enc[&TypeOf<int32_t>()] = [](const TypeDesc&, const Value& v) {
    // As in the other built-in encoders, an empty Value is written as the type's zero, while a
    // Value holding a different type makes any_cast throw.
    return WriteInt32(v.has_value() ? std::any_cast<int32_t>(v) : 0);
  };
  enc[&TypeOf<bool>()] = [](const TypeDesc&, const Value& v) {
    return WriteBool(v.has_value() && std::any_cast<bool>(v));
  };
  enc[&TypeOf<float>()] = [](const TypeDesc&, const Value& v) {
    return FormatFloat(v.has_value() ? std::any_cast<float>(v) : 0.0f);
  };
  enc[&TypeOf<double>()] = [](const TypeDesc&, const Value& v) {
    return FormatDouble(v.has_value() ? std::any_cast<double>(v) : 0.0);
  };
  enc[&TypeOf<char16_t>()] = [](const TypeDesc&, const Value& v) {
    return detail::Utf16UnitToUtf8(v.has_value() ? std::any_cast<char16_t>(v) : u'\0');
  };
}

void DefaultConverter::SetTypeConvert(const DecoderTable* fromRemote, const EncoderTable* toRemote) {
  // Entries before a failing one stay, so the tables count as changed either way.
  TablesChanged();
  if (fromRemote) {
    for (const auto& [type, decoder] : *fromRemote) {
      // emplace leaves an existing entry untouched, so a type that is built in or already
      // registered throws instead of being replaced. A throw in this loop also means that none of
      // the call's encoders are added.
      if (!_fromNativeForceTransformerDict.emplace(type, decoder).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + type->name);
    }
  }
  if (toRemote) {
    for (const auto& [type, encoder] : *toRemote) {
      if (!toNativeForceTransformerDict.emplace(type, encoder).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + type->name);
    }
  }
}

// The same choices as StringToValue and ValueToString make, taken once per type.
ResolvedType DefaultConverter::Resolve(const TypeDesc& type) {
  ResolvedType resolved;
  // A nullable gets an empty result, because its handling depends on the value: the conversion
  // methods unwrap it and choose by the inner type.
  if (type.kind == TypeKind::Nullable) return resolved;
  if (auto found = _fromNativeForceTransformerDict.find(&type.UsefulType());
      found != _fromNativeForceTransformerDict.end()) {
    // Points at the table's own entry, not a copy, so it relies on that entry staying in place;
    // SetTypeConvert adds entries and removes none.
    resolved.decoder = &found->second;
  }
  // The built-in entries cannot be replaced (a second entry for a type fails), so these are for good.
  if (&type == &TypeOf<int32_t>()) {
    // The direct writers produce the same text as the encoders in the constructor without boxing
    // the value. The pointer is cast unchecked, so it must point to exactly the resolved type.
    resolved.write = [](const void* v, std::string& out) {
      WriteInt32(*static_cast<const int32_t*>(v), out);
    };
    resolved.read = [](const std::string& s, void* out) {
      *static_cast<int32_t*>(out) = static_cast<int32_t>(ParseInteger(s, INT32_MIN, INT32_MAX, "an Int32"));
    };
  } else if (&type == &TypeOf<bool>()) {
    resolved.write = [](const void* v, std::string& out) { WriteBool(*static_cast<const bool*>(v), out); };
  } else if (&type == &TypeOf<float>()) {
    resolved.write = [](const void* v, std::string& out) {
      out = FormatFloat(*static_cast<const float*>(v));
    };
  } else if (&type == &TypeOf<double>()) {
    resolved.write = [](const void* v, std::string& out) {
      out = FormatDouble(*static_cast<const double*>(v));
    };
  }
  // A generic type is looked up by its definition, so a single encoder serves all its instances.
  auto found = toNativeForceTransformerDict.find(type.IsGeneric() ? type.genericDefinition : &type);
  if (found != toNativeForceTransformerDict.end()) {
    resolved.encoder = &found->second;
  } else if (!type.IsGeneric() && !type.IsDelegate() && !type.IsInterface() &&
             type.kind == TypeKind::String) {
    // Set only when no encoder is registered for the type, since ValueToString would prefer that
    // encoder to plain quoting.
    resolved.plainString = true;
  }
  return resolved;
}

Value DefaultConverter::StringToValue(const TypeDesc* type, const ValueString& retStr) {
  if (!type) throw InvalidOperationException("type can not be null!");
  // A missing string means "no value" and gives the type's default; this is not the same as the
  // text "null", which goes on to the decoders.
  if (!retStr) return type->makeDefault ? type->makeDefault() : Value();
  // The inner type follows the same rules as any other, and wrap turns its result into the
  // nullable form.
  if (type->kind == TypeKind::Nullable) return type->wrap(StringToValue(type->inner, retStr));
  auto found = _fromNativeForceTransformerDict.find(&type->UsefulType());
  if (found != _fromNativeForceTransformerDict.end()) return found->second(*type, *retStr);
  // Comes after the table lookup, so a registered decoder wins even for an interface.
  if (!type->IsInterface()) return type->fromJson(Json::parse(*retStr));
  return ReadProxy(*type, *retStr);
}

Value DefaultConverter::ReadProxy(const TypeDesc& type, const std::string& text) {
  // Before the deferred step has run the storage is null, which ends in the same exception as an
  // unregistered type.
  const Export::ProxyTypeData* data = ProxyTypeStorage ? ProxyTypeStorage->GetProxyTypeData(type) : nullptr;
  const ProxyClassDesc* cls =
      ProxyTypeStorage ? Export::ProxyTypeStorageExtension::GetType(*ProxyTypeStorage, type) : nullptr;
  if (!data || !cls)
    throw InvalidOperationException(fmt::format(
        "[TRELVO.CROSS]ProxyTypeStorage.GetType(type) == null!(type:{0}, retStr:{1})", type.name, text));
  Json record = Json::parse(text);
  // A JSON null holds no reference to build a proxy on, so it is an error here, whereas a missing
  // string was already answered with the default.
  if (record.is_null())
    throw InvalidOperationException(
        fmt::format("[TRELVO.CROSS]proxyInstance == null!(type:{0}, retStr:{1})", type.name, text));
  ProxyInstance instance = cls->create();
  // Read before the context is attached: a proxy without a context sends no release when
  // destroyed, so a record that fails to parse does not release anything on the platform side.
  instance.proxy->ReadRecord(record);
  // The proxy receives shared ownership, which keeps the context there for the release in its
  // destructor.
  instance.proxy->CrossContext(CrossContext ? CrossContext->shared_from_this() : nullptr);
  return instance.asInterface;
}

std::string DefaultConverter::EnterInTable(const TypeDesc* type, Value value) {
  // The value itself stays on the host; what travels is a reference record with the id the table
  // gave it.
  int64_t id = ReferenceManager->Ref(type, std::move(value));
  return Bean::RefObject::Engine(id).ToJson();
}

std::string DefaultConverter::ValueToString(const TypedValue& v) {
  const TypeDesc* type = v.type;
  if (!type) throw InvalidOperationException("type can not be null!");
  if (type->kind == TypeKind::Nullable) {
    Value inner = type->unwrap(v.value);
    // Only the empty case shows in the text: a nullable holding 5 is written as "5", just like a
    // plain integer.
    if (!inner.has_value()) return "null";
    return ValueToString(TypedValue{type->inner, std::move(inner)});
  }
  if (type->IsGeneric()) {
    auto found = toNativeForceTransformerDict.find(type->genericDefinition);
    if (found != toNativeForceTransformerDict.end()) return found->second(*type, v.value);
  } else {
    auto found = toNativeForceTransformerDict.find(type);
    if (found != toNativeForceTransformerDict.end()) return found->second(*type, v.value);
    if (type->IsDelegate()) {
      // Entered under the general delegate type, so the platform side calls it with "call".
      Value box;
      // A general delegate goes in as it is and a typed one is boxed first; an absent one leaves
      // the box empty, and that is entered too.
      if (type->kind == TypeKind::GeneralDelegate) {
        box = v.value;
      } else if (v.value.has_value()) {
        box = Value(type->boxDelegate(v.value));
      }
      return EnterInTable(&TypeOf<Delegate>(), std::move(box));
    }
  }
  // Tested after the encoders, so registering an encoder for an interface keeps its values out of
  // the reference table.
  if (type->IsInterface()) return EnterInTable(type, v.value);
  if (type->kind == TypeKind::String && v.value.has_value()) {
    // Most strings need no escaping: quote them directly, as the JSON writer would.
    if (auto quoted = QuotePlain(std::any_cast<const std::string&>(v.value))) return std::move(*quoted);
  }
  // Strings that QuotePlain declines also end up here, as do string types with an empty Value.
  return type->toJson(v.value).dump();
}

Value DefaultConverter::GetRemotePresetObject(const TypeDesc* type) {
  // The root object has the fixed id -1, so a hand-written record sends it down the ordinary
  // decoding path, with the same need for a registered proxy class or decoder.
  return StringToValue(type, std::string(R"({"__ref":-1})"));
}

std::function<void()> DefaultConverter::OnProvide(ICrossContext& context) {
  context.Converter(this);
  // The peers are read when the step runs, not now, because the reference table and the storage
  // attach after the converter. Plain pointers are enough, as the context owns the converter and
  // so outlives it.
  return [this, &context] {
    ReferenceManager = context.ReferenceManager();
    ProxyTypeStorage = context.Storage();
    CrossContext = &context;
  };
}

}  // namespace Trelvo::Cross::Impl
