/*
 * Translates source texts through JSON tables cached by file name, and maps language codes to
 * fonts. A lookup loads its table through GetFileContent, splits the entry at the bars and picks
 * one part by the index that Langs gives for the current language, so until SetLangs has run it
 * yields the key. Language, indexes, tables and the last split text share one static state. The
 * fonts live apart from it, in a map that InitFonts fills.
 */
#include "assets/i18n/I18nManager.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "assets/AssetManager.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/MainThread.h"

namespace {

struct I18nState {
  std::map<std::string, nlohmann::json> contents;
  std::vector<std::string> values;
  std::string lang = "CN";
  std::map<std::string, int> langs;
};

I18nState& S() {
  static I18nState state;
  return state;
}

std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    // "a||b" gives "a", "" and "b", and an empty text gives one empty part, so the result has at
    // least one element and positions are kept.
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

}  // namespace

nlohmann::json& I18nManager::GetFileContent(const std::string& fileName) {
  SHELL_ASSERT_MAIN_THREAD();
  auto& contents = S().contents;
  if (auto it = contents.find(fileName); it != contents.end()) return it->second;
  nlohmann::json table = nlohmann::json::object();
  auto asset = MyUtils::AssetManager::LoadText(fmt::format(TABLE_PATH_FORMAT, fileName));
  if (asset) {
    // A table that is not a JSON object is remembered as empty, like a missing one.
    nlohmann::json parsed = nlohmann::json::parse(asset->text(), nullptr, false);
    // With exceptions switched off, parse reports bad text as a discarded value, which leaves the
    // empty object in place.
    if (!parsed.is_discarded() && parsed.is_object()) table = std::move(parsed);
  }
  // Failures are cached too, so a missing table is not looked for again. Map nodes do not move, so
  // the returned reference stays valid while other tables are added.
  return contents.emplace(fileName, std::move(table)).first->second;
}

const std::string& I18nManager::Lang() {
  return S().lang;
}

void I18nManager::SetLang(std::string lang) {
  S().lang = std::move(lang);
}

const std::map<std::string, int>& I18nManager::Langs() {
  return S().langs;
}

void I18nManager::SetLangs(std::map<std::string, int> langs) {
  S().langs = std::move(langs);
}

std::string I18nManager::GetI18nString(const std::string& fileName, const std::string& key) {
  const std::string& current = S().lang;
  if (current == "CN") return key;
  const nlohmann::json& table = GetFileContent(fileName);
  auto member = table.find(key);
  if (member == table.end() || !member->is_string()) return key;
  std::vector<std::string> parts = SplitBars(member->get<std::string>());
  // Stored before the language is checked, so values() changes even when the index below finds
  // nothing and the key is returned.
  S().values = parts;
  auto lang = S().langs.find(current);
  if (lang == S().langs.end()) return key;
  // Indexes count from 1: with "a|b|c|d", index 3 picks "c". Zero, negative or too large an index
  // falls back to the key.
  int index = lang->second - 1;
  if (index < 0 || index >= static_cast<int>(parts.size())) return key;
  return parts[index].empty() ? key : parts[index];
}

std::vector<std::string> I18nManager::GetI18nValues(const std::string& /*fileName*/, nlohmann::json& jd,
                                                    const std::string& key) {
  // This changes the caller's value: anything but an object is replaced, because a key can only be
  // added to an object.
  if (!jd.is_object()) jd = nlohmann::json::object();
  auto member = jd.find(key);
  if (member == jd.end()) {
    jd[key] = "";
    return {""};
  }
  return SplitBars(member->is_string() ? member->get<std::string>() : member->dump());
}

std::string I18nManager::cleanString(const std::string& newStr) {
  std::string out;
  out.reserve(newStr.size());
  for (char c : newStr) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

void I18nManager::SaveJsonToFile(const std::string& /*name*/, const std::string& /*key*/) {}

const std::vector<std::string>& I18nManager::values() {
  return S().values;
}
const std::map<std::string, nlohmann::json>& I18nManager::contents() {
  return S().contents;
}
void I18nManager::ResetForTests() {
  // Destroys the cached tables, so references from GetFileContent must not be used afterwards.
  S() = I18nState{};
}

namespace MyUtils {
namespace {
std::shared_ptr<FontManager>& InstanceSlot() {
  static std::shared_ptr<FontManager> instance;
  return instance;
}
}  // namespace

std::shared_ptr<FontManager> FontManager::Instance() {
  if (!InstanceSlot()) InstanceSlot() = std::make_shared<FontManager>();
  return InstanceSlot();
}

const std::shared_ptr<FontManager>& FontManager::insetance() {
  // Unlike Instance(), this creates nothing and is null until Instance() has run.
  return InstanceSlot();
}

std::map<std::string, std::string>& FontManager::Fonts() {
  static std::map<std::string, std::string> fonts;
  return fonts;
}

void FontManager::InitFonts() {
  for (const char* code : {"CN", "TW", "JP", "KR", "EN"}) {
    // emplace keeps an existing entry, so a clash is detected without overwriting it; codes
    // earlier in the list have been added by then.
    if (!Fonts().emplace(code, DEFAULT_FONT).second) {
      throw std::invalid_argument(std::string("FontManager.InitFonts: the language ") + code +
                                  " already has a font; call InitFonts once");
    }
  }
}

std::string FontManager::GetFontByLang(const std::string& lang) {
  auto it = Fonts().find(lang);
  return it == Fonts().end() ? DEFAULT_FONT : it->second;
}

void FontManager::ResetForTests() {
  Fonts().clear();
  InstanceSlot().reset();
}

}  // namespace MyUtils
