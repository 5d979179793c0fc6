// Exposes the text widget to scripts under the names views and scripts use.
#include "widgets/I18nText_lua.h"

#include <optional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lua/Binding.h"
#include "widgets/I18nText.h"

// Registers the widget class with one script machine so that property writes run the same code as
// native calls. Assigning text goes through SetText, so a script's new text starts the same
// reveal, and an absent value arrives there as an empty string, which clears the widget. The
// colour, underline and outline properties also go through their setters, while the translation
// and timing members are bound as plain fields. The preferred sizes have a getter and no setter.
// TypeTextEffect hands back the routine converted with ToStep, for the script to run.
void RegisterI18nTextLua(lua_State* L) {
  // The engine's text as its base, so the widget passes wherever a text widget is expected.
  lua::Class<I18nText>(L, "I18nText")
      .Base<engine::Text>()
      .Field("I18nJsonFile", &I18nText::I18nJsonFile)
      .Field("IsOpenI18n", &I18nText::IsOpenI18n)
      .Field("TypeTime", &I18nText::TypeTime)
      .Field("typeEnd", &I18nText::typeEnd)
      .Property(
          "text", [](const I18nText& t) { return t.text(); },
          [](I18nText& t, std::optional<std::string> value) { t.SetText(value.value_or("")); })
      .Property(
          "fontSize", [](const I18nText& t) { return t.fontSize(); },
          [](I18nText& t, int v) { t.SetFontSize(v); })
      .Property(
          "supportRichText", [](const I18nText& t) { return t.supportRichText(); },
          [](I18nText& t, bool v) { t.SetSupportRichText(v); })
      .Property("preferredWidth", [](const I18nText& t) { return t.preferredWidth(); })
      .Property("preferredHeight", [](const I18nText& t) { return t.preferredHeight(); })
      .Property("Outline", &I18nText::outline, &I18nText::SetOutline)
      .Property("TextColorId", &I18nText::textColorId, &I18nText::SetTextColorId)
      .Property("IsUnderline", &I18nText::isUnderline, &I18nText::SetIsUnderline)
      .Method("SetI18n", &I18nText::SetI18n)
      .Method("killTran", &I18nText::killTran)
      .Method("TypeTextEffect",
              [](I18nText& t, float letterPause) { return t.TypeTextEffect(letterPause).ToStep(); })
      .Method("CreateUnderline", &I18nText::CreateUnderline)
      .Method("SetUnderlineWidth", &I18nText::SetUnderlineWidth);
}
