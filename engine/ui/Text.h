// The text widget. Its mesh holds exactly one quad per UTF-16 code unit of the displayed string, in
// string order (spaces, line breaks and rich-text markup included, those as empty quads), so effects
// that walk the vertices by character index stay in step with the string. Metrics come from FreeType.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

class Text : public Graphic {
 public:
  std::string TypeName() const override { return "Text"; }

  const std::string& text() const { return text_; }
  virtual void SetText(const std::string& value);

  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  // A font file path; empty for the default font.
  const std::string& fontPath() const { return fontPath_; }
  void SetFontPath(const std::string& path);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // Width and height the text needs, markup excluded (the widest line; all lines).
  float preferredWidth() const;
  float preferredHeight() const;
  // Number of UTF-16 code units of the displayed string (the number of quads).
  int characterCount() const;

  // The shared glyph atlas, which the mesh's texture coordinates point into.
  std::shared_ptr<Texture2D> mainTexture() const override;

  void Transfer(Fields& fields) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  // Replaces the string without marking anything dirty, for widgets whose own text setter decides
  // what a change rebuilds.
  void SetTextBuffer(std::string value) { text_ = std::move(value); }

 private:
  struct Unit {
    char32_t codePoint = 0;  // 0 for the second unit of a surrogate pair
    bool markup = false;
    bool lineBreak = false;
    Color32 tint{255, 255, 255, 255};
  };
  std::vector<Unit> Units() const;
  std::shared_ptr<Font> ResolveFont() const;

  std::string text_;
  int fontSize_ = 14;
  std::string fontPath_;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
};

void RegisterTextComponents();

}  // namespace engine
