// Settings of a run: read from the package's settings file ("settings.json" in its assets), then
// overridden from the command line. Keys and secrets (script key, signing key, stream key) live here,
// never as constants in code.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

class Settings {
 public:
  // Merges a JSON object of string, number or bool values; returns false (and logs) on bad JSON.
  static bool MergeJson(const std::string& jsonText);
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
