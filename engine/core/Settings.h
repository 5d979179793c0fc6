// Settings of a run: read from the package's settings file ("settings.json" in its assets), then
// overridden from the command line. Keys and secrets (script key, signing key, stream key) live here,
// never as constants in code.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// What a known setting's value must be. In a settings file: a JSON string, integer (fitting an
// int), number, or true/false; on the command line, text that reads as one.
enum class SettingType { Text, Integer, Number, Flag };

struct KnownSetting {
  std::string_view key;
  SettingType type;
};

class Settings {
 public:
  // Every setting the shell and its platform side read, sorted by key. A key that is not listed may
  // hold any value (games keep their own settings in the same file).
  static std::span<const KnownSetting> Known();
  static std::optional<SettingType> TypeOf(std::string_view key);

  // Why `jsonText` cannot be taken as a settings file: not a JSON object, or a known key with a
  // value of another type (null stands for "unset" and always passes). Names the key, the type it
  // wants and the type it has, never the value (secrets live here). Nothing when it can be taken.
  static std::optional<std::string> ProblemWithJson(const std::string& jsonText);
  // Why the text `value` (a command-line override) does not read as the known key's type. Empty
  // text means "unset" and always passes.
  static std::optional<std::string> ProblemWithText(const std::string& key, const std::string& value);

  // Merges a settings file. On a problem (see ProblemWithJson) nothing is merged and false is
  // returned, with the problem in `problem`, or logged when no `problem` is asked for.
  static bool MergeJson(const std::string& jsonText, std::string* problem = nullptr);
  static void Set(const std::string& key, const std::string& value);
  static std::optional<std::string> Find(const std::string& key);
  static std::string Get(const std::string& key, const std::string& fallback = "");
  static int GetInt(const std::string& key, int fallback);
  static double GetDouble(const std::string& key, double fallback);
  static bool GetBool(const std::string& key, bool fallback);
  static const std::map<std::string, std::string>& All();
  static void Clear();
};

}  // namespace engine
