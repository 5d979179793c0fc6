// The patch list ("patchList.json"): which bundles the hot updater has replaced, under which file
// names, and their dependencies. Written byte for byte in one fixed form so that stored and served
// lists compare and sign reliably.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtils {

// Thrown when a patch list's text is not the expected JSON.
class PatchFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One patched bundle. A missing string or array is kept apart from an empty one and written as null.
class ABObj {
 public:
  ABObj() = default;
  ABObj(std::optional<std::string> ABName, std::optional<std::string> Hash,
        std::optional<std::vector<std::string>> Dependencies)
      : ABName(std::move(ABName)), Hash(std::move(Hash)), Dependencies(std::move(Dependencies)) {}

  // Bundle name, lower case with ".ab" (scripts/lua.ab).
  std::optional<std::string> ABName;
  // File name of this bundle version on the patch server and in the patch folder.
  std::optional<std::string> Hash;
  // Names of the bundles this one depends on.
  std::optional<std::vector<std::string>> Dependencies;

  bool operator==(const ABObj&) const = default;
};

class Patch {
 public:
  Patch() = default;
  Patch(std::optional<std::string> version, std::optional<std::vector<ABObj>> abList)
      : version(std::move(version)), abList(std::move(abList)) {}

  // Resource version of this list ("1.0.3").
  std::optional<std::string> version;
  std::optional<std::vector<ABObj>> abList;

  bool operator==(const Patch&) const = default;

  // Compact JSON: keys in declaration order, no white space, every character outside printable ASCII
  // as a \u escape of four lowercase hex digits (UTF-16 units), nulls for missing fields; with
  // `byteOrderMark` the text starts with EF BB BF, as the copy in the patch folder does.
  std::string ToJson(bool byteOrderMark = false) const;

  // Reads a list with or without a leading byte-order mark. Keys are matched exactly, then ignoring
  // case; unknown keys are skipped. Throws PatchFormatError for malformed JSON or wrongly typed fields.
  static Patch FromJson(std::string_view text);
};

}  // namespace MyUtils
