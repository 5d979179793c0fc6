// The game's text widget: the engine's text with a one-time translation of its authored text, a
// typewriter reveal whenever its text changes, an underline drawn as a row of underscores, and a
// colour picked by id from the shared colour table.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class I18nText : public engine::Text {
 public:
  static constexpr const char* TYPE_NAME = "I18nText";
  std::string TypeName() const override { return TYPE_NAME; }
  // Makes the type buildable from documents and copyable (the underline is a copy).
  static void RegisterType();

  // Set in the view: the language table the authored text is looked up in.
  std::string I18nJsonFile;
  // Set in the view: the authored text is a key to translate.
  bool IsOpenI18n = false;
  // Set in the view: seconds of the typewriter reveal; 0 shows new texts at once.
  float TypeTime = 0;
  // False while a reveal runs.
  bool typeEnd = true;

  // Translates the authored text once per widget; later calls do nothing.
  void SetI18n();
  // The `text` setter: an empty value clears, a new value starts the reveal, an equal one does nothing.
  void SetText(const std::string& value) override;
  // Finishes every tween of this widget at once: a running reveal shows its whole text.
  void killTran();
  // A routine that retypes the current text one UTF-16 unit per `letterPause` seconds through the
  // `text` setter; the caller runs it.
  engine::Routine TypeTextEffect(float letterPause);

  bool isUnderline() const { return _isUnderline; }
  void SetIsUnderline(bool value);
  // Adds the underline: a copy of this widget as its child, stretched over its rectangle.
  void CreateUnderline();
  // Sizes the underline to the text in whole underscores; nothing without an underline.
  void SetUnderlineWidth();
  // The underline's text widget, null when there is none.
  std::shared_ptr<I18nText> underlineText() const;

  int textColorId() const { return _textColorId; }
  void SetTextColorId(int value);
  // Only remembered here; the outline itself is drawn by its own mesh effect.
  bool outline() const { return _outline; }
  void SetOutline(bool value) { _outline = value; }

  // Whether the translation step has run.
  bool i18nApplied() const { return i18nSet; }

  void Awake() override;
  void Transfer(engine::Fields& fields) override;

 private:
  void ShowTypeEffect();
  void TypeComplete();

  // Held weakly: the child object owns it, and a destroyed underline reads as absent.
  std::weak_ptr<I18nText> underline;
  bool i18nSet = false;
  bool _outline = false;
  int _textColorId = 1;
  bool _isUnderline = false;
};
