/*
 * Exposes translation lookups and fonts to scripts. GetFileContent wraps a pointer to the cached
 * table in an I18nTable, and GetI18nValues unwraps it, so both sides work on the same JSON object.
 * Scripts can read a table through Get, Has and Count, but get no method to write to it.
 */
#include "assets/i18n/I18nManager_lua.h"

#include <memory>

#include "assets/i18n/I18nManager.h"
#include "lua/Binding.h"

namespace {

// A cached translation table as scripts hold it: GetFileContent hands one out and GetI18nValues takes
// it back, so a key added by the lookup reaches the cache as it does for host callers.
struct I18nTable {
  // Not owned: it points into the cache of I18nManager, whose entries stay put until
  // ResetForTests.
  nlohmann::json* table = nullptr;
  std::optional<std::string> Get(const std::string& key) const {
    auto it = table->find(key);
    if (it == table->end()) return std::nullopt;
    // Values other than strings come back as their JSON text, so the number 5 reads as "5".
    return it->is_string() ? it->get<std::string>() : it->dump();
  }
  bool Has(const std::string& key) const { return table->contains(key); }
  int Count() const { return static_cast<int>(table->size()); }
};

}  // namespace

void RegisterI18nManagerLua(lua_State* L) {
  lua::Class<I18nTable>(L, "I18nManager.Table")
      .Method("Get", &I18nTable::Get)
      .Method("Has", &I18nTable::Has)
      .Property("Count", &I18nTable::Count);
  lua::Class<I18nManager>(L, "I18nManager")
      .Function("GetFileContent",
                [](const std::string& fileName) {
                  return std::make_shared<I18nTable>(I18nTable{&I18nManager::GetFileContent(fileName)});
                })
      .Function("GetI18nString", &I18nManager::GetI18nString)
      .Function(
          "GetI18nValues",
          [](const std::string& fileName, const std::shared_ptr<I18nTable>& jd, const std::string& key) {
            // Checked before jd is dereferenced, so a nil table gives the script an error that
            // names the remedy.
            if (!jd)
              throw lua::ArgError("GetI18nValues: the table is nil; pass I18nManager.GetFileContent(name)");
            return I18nManager::GetI18nValues(fileName, *jd->table, key);
          })
      .Function("cleanString", &I18nManager::cleanString)
      .Function("SaveJsonToFile", &I18nManager::SaveJsonToFile)
      .StaticProperty("values", [] { return I18nManager::values(); });
  // The Fonts lambda returns the map by value, so changing the result does not alter the host's
  // fonts.
  lua::Class<MyUtils::FontManager>(L, "MyUtils.FontManager")
      .StaticProperty("Instance", &MyUtils::FontManager::Instance)
      .StaticProperty("_insetance", [] { return MyUtils::FontManager::insetance(); })
      .StaticProperty("Fonts", [] { return MyUtils::FontManager::Fonts(); })
      .Function("InitFonts", &MyUtils::FontManager::InitFonts)
      .Function("GetFontByLang", &MyUtils::FontManager::GetFontByLang);
}
