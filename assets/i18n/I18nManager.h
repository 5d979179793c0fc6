// Translations and the current language. The game's texts are written in simplified Chinese and that
// text is the key of its translations: a table "scripts/lua/ti{0}.json" maps each source text to
// "TW|JP|KR|EN". Tables load on first use and stay; a missing or broken table behaves as an empty one,
// so a lookup never fails.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class I18nManager {
 public:
  static constexpr const char* TABLE_PATH_FORMAT = "scripts/lua/ti{0}.json";

  // The table `fileName`, loaded on first use; an empty object when it is missing or not JSON.
  static nlohmann::json& GetFileContent(const std::string& fileName);
  // The current language code, "CN" at start. Scripts read and write it as `_G.Lang`; a change
  // takes effect on the next lookup, without reloading any table.
  static const std::string& Lang();
  static void SetLang(std::string lang);
  // Language code to language index (1 to 4 pick the parts of a translation). Empty until the global
  // host fills it; scripts read and write it as `_G.Langs`.
  static const std::map<std::string, int>& Langs();
  static void SetLangs(std::map<std::string, int> langs);

  // The text of `key` in the current language; `key` itself whenever there is none.
  static std::string GetI18nString(const std::string& fileName, const std::string& key);
  // Every translation of `key` in `jd`; a missing key is added to `jd` with an empty value.
  static std::vector<std::string> GetI18nValues(const std::string& fileName, nlohmann::json& jd,
                                                const std::string& key);
  // Line feeds and carriage returns written as the two characters \n and \r.
  static std::string cleanString(const std::string& newStr);
  // Kept for scripts that call it; translation tables are never written back.
  static void SaveJsonToFile(const std::string& name, const std::string& key);

  // The translations found by the last successful lookup.
  static const std::vector<std::string>& values();
  // Every table loaded so far.
  static const std::map<std::string, nlohmann::json>& contents();
  // No tables, "CN" and an empty language table, as in a fresh process (tests).
  static void ResetForTests();
};

namespace MyUtils {

// The font of each language code.
class FontManager {
 public:
  static constexpr const char* DEFAULT_FONT = "FZY4K--GBK1-0";

  static std::shared_ptr<FontManager> Instance();
  static const std::shared_ptr<FontManager>& insetance();
  // Adds the five languages' fonts; a code already present is an error.
  static void InitFonts();
  // The font stored for `lang`, or the default font.
  static std::string GetFontByLang(const std::string& lang);
  static std::map<std::string, std::string>& Fonts();
  static void ResetForTests();
};

}  // namespace MyUtils
