// Turning a content folder into bundles (the rules are in docs/shellpack.md): which bundle each file
// goes to, as which asset, the dependencies between bundles, and the encrypted script assets.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace shellpack {

// A content or package problem; the message names the file and the fix.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuiltBundle {
  std::string name;                       // "ui/icons.ab"
  std::string file;                       // the bundle file: filler, then the bundle image
  std::vector<std::string> dependencies;  // direct, sorted
};

struct BuiltContent {
  std::vector<BuiltBundle> bundles;     // sorted by name
  std::string manifestFile;             // the file "AssetBundles"
  std::optional<std::string> settings;  // the content's "settings.json", copied as is
  const BuiltBundle* Find(const std::string& name) const;
};

// Where the script key comes from, first found wins: the command line, the environment variable
// SHELLPACK_SCRIPT_KEY, the "scriptKey" of the content's settings.json. Empty when none has it.
std::string ResolveScriptKey(const std::string& contentDir, const std::string& commandLineKey);

// Builds every bundle of `contentDir`. Throws PackError for unreadable or malformed content, two Lua
// files with one file name, a missing or malformed script key, unknown or cyclic dependencies.
BuiltContent BuildContent(const std::string& contentDir, const std::string& version,
                          const std::string& scriptKey);

}  // namespace shellpack
