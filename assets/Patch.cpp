// The patch list's writer (by hand, for a byte-exact form) and its reader.
#include "assets/Patch.h"

#include <nlohmann/json.hpp>

#include "assets/detail/Utf16.h"

namespace MyUtils {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

void WriteString(std::string& out, const std::optional<std::string>& value) {
  if (!value) {
    out += "null";
    return;
  }
  static constexpr char HEX[] = "0123456789abcdef";
  out += '"';
  for (char16_t unit : detail::Utf8ToUtf16(*value)) {
    if (unit == u'"') {
      out += "\\\"";
    } else if (unit == u'\\') {
      out += "\\\\";
    } else if (unit >= 0x20 && unit <= 0x7E) {
      out += static_cast<char>(unit);
    } else {
      out += "\\u";
      out += HEX[(unit >> 12) & 0xF];
      out += HEX[(unit >> 8) & 0xF];
      out += HEX[(unit >> 4) & 0xF];
      out += HEX[unit & 0xF];
    }
  }
  out += '"';
}

// The key order is part of the byte-exact form; swapping two keys would change the bytes, and so
// the signature, of an otherwise equal list.
void WriteAbObj(std::string& out, const ABObj& ab) {
  out += "{\"ABName\":";
  WriteString(out, ab.ABName);
  out += ",\"Hash\":";
  WriteString(out, ab.Hash);
  out += ",\"Dependencies\":";
  if (!ab.Dependencies) {
    out += "null";
  } else {
    out += '[';
    for (size_t i = 0; i < ab.Dependencies->size(); ++i) {
      if (i) out += ',';
      WriteString(out, (*ab.Dependencies)[i]);
    }
    out += ']';
  }
  out += '}';
}

using Json = nlohmann::json;

// Folds only ASCII letters, whatever the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value under `key`: the exact key first, else the first key equal ignoring case; null if absent.
const Json* Field(const Json& object, std::string_view key) {
  // The pointer refers into `object` and lasts only as long as it does. nlohmann::json keeps keys
  // sorted, so "first" below means first in byte order: "VERSION" wins over "Version" wherever
  // they stand in the text.
  if (auto it = object.find(key); it != object.end()) return &*it;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (EqualsIgnoringCase(it.key(), key)) return &*it;
  }
  return nullptr;
}

// A missing key and an explicit null both read as none, so writing the list back turns a missing
// key into null. `where` serves only the error message.
std::optional<std::string> ReadString(const Json& object, std::string_view key, std::string_view where) {
  const Json* value = Field(object, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    throw PatchFormatError("patch list: \"" + std::string(key) + "\" of " + std::string(where) +
                           " must be a string or null, not " + value->type_name());
  }
  return value->get<std::string>();
}

ABObj ReadAbObj(const Json& entry, size_t index) {
  const std::string where = "abList[" + std::to_string(index) + "]";
  // Checked before any Field call, because it.key() there works only on objects.
  if (!entry.is_object()) {
    throw PatchFormatError("patch list: " + where + " must be an object, not " + entry.type_name());
  }
  ABObj ab;
  ab.ABName = ReadString(entry, "ABName", where);
  ab.Hash = ReadString(entry, "Hash", where);
  const Json* deps = Field(entry, "Dependencies");
  if (deps && !deps->is_null()) {
    if (!deps->is_array()) {
      throw PatchFormatError("patch list: \"Dependencies\" of " + where + " must be an array or null");
    }
    // Creates the empty list before the loop, so that [] reads back as an empty list and not as
    // none.
    ab.Dependencies.emplace();
    for (const Json& d : *deps) {
      if (!d.is_string()) {
        throw PatchFormatError("patch list: every dependency of " + where + " must be a bundle name string");
      }
      ab.Dependencies->push_back(d.get<std::string>());
    }
  }
  return ab;
}

}  // namespace

// The result has no trailing line end. A list with version 1.0.3 and no bundles gives
// {"version":"1.0.3","abList":[]}, and one with abList unset ends in "abList":null}.
std::string Patch::ToJson(bool byteOrderMark) const {
  std::string out;
  if (byteOrderMark) out += BOM;
  out += "{\"version\":";
  WriteString(out, version);
  out += ",\"abList\":";
  if (!abList) {
    out += "null";
  } else {
    out += '[';
    for (size_t i = 0; i < abList->size(); ++i) {
      if (i) out += ',';
      WriteAbObj(out, (*abList)[i]);
    }
    out += ']';
  }
  out += '}';
  return out;
}

Patch Patch::FromJson(std::string_view text) {
  // A text shorter than three bytes is fine here: substr returns what there is, which then does
  // not equal the mark.
  if (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // Syntax errors and numbers out of range alike.
    throw PatchFormatError(std::string("patch list is not valid JSON: ") + e.what());
  }
  if (!root.is_object()) {
    throw PatchFormatError(
        std::string("patch list must be a JSON object with \"version\" and \"abList\", not ") +
        root.type_name());
  }
  Patch patch;
  patch.version = ReadString(root, "version", "the list");
  const Json* list = Field(root, "abList");
  // As with Dependencies, null or a missing key leaves abList none, while [] gives an empty list.
  if (list && !list->is_null()) {
    if (!list->is_array()) throw PatchFormatError("patch list: \"abList\" must be an array or null");
    patch.abList.emplace();
    // One bad entry throws out of the whole read, so a caller never gets a partly filled list; the
    // index tells which entry it was.
    for (size_t i = 0; i < list->size(); ++i)
      patch.abList->push_back(ReadAbObj((*list)[i], i));
  }
  return patch;
}

}  // namespace MyUtils
