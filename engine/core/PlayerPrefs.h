// The preferences store: small string, int and float values by key that outlive the run, kept in
// "prefs.json" in Application::persistentDataPath(). Changes stay in memory until Save, which replaces
// the file atomically (a temporary file in the same folder, flushed, then renamed), so a crash leaves
// either the old file or the new one, never a torn one. Main thread only.
#pragma once

#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // A key holds one type at a time; reading it as another type gives the default.
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file if anything changed since the last save; false (logged) when it could not.
  static bool Save();
  // The file the store reads and writes.
  static std::string FilePath();
  // Forgets what is in memory; the next access reads the file again (tests, a changed data folder).
  static void Reload();
};

}  // namespace engine
