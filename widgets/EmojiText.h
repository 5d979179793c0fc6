// The chat line's text widget: every '#<number>' tag of a message becomes a gap of two ideographic
// spaces, and an animated emoji object, a copy of `faceItem` running the controller
// "animations/chat/face<number>.controller", is placed over each gap one frame after the text's mesh
// is generated (the gap's position is only known once glyphs are laid out). Emoji objects are kept
// as children and reused by later texts in child order; surplus ones are deactivated, never destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
}

class EmojiText : public engine::Text {
 public:
  static constexpr const char* TYPE_NAME = "EmojiText";
  std::string TypeName() const override { return TYPE_NAME; }
  static void RegisterType();

  // What stands in the displayed string for one tag: two U+3000 IDEOGRAPHIC SPACE characters.
  static const std::string PLACEHOLDER;

  // One tag of the last text that had tags.
  struct EmojiObj {
    // 1-based UTF-16 position of the first placeholder character in the displayed string.
    int index = 0;
    // The digits as written, leading zeros kept.
    std::string content;
  };

  // The result of parsing a message: the displayed string and its tags, in text order.
  struct Parsed {
    std::string text;
    std::vector<EmojiObj> emoji;
  };
  static Parsed Parse(const std::string& message);

  // Parses the message and hands the displayed string to the text setter, which ignores an
  // unchanged string. Children beyond the new tag count are deactivated first.
  void SetText(const std::string& value) override;
  void SetEmojiText(const std::string& m_text) { SetText(m_text); }

  const std::shared_ptr<engine::GameObject>& FaceItem() const { return faceItem; }
  void SetFaceItem(std::shared_ptr<engine::GameObject> item) { faceItem = std::move(item); }

  // The tags of the last text that had any.
  const std::vector<EmojiObj>& emoji() const { return list; }
  // Lower-left corner of each glyph quad of the last generated mesh, in quad order.
  const std::vector<engine::Vector2>& quadPoints() const { return posiList; }

  void Update() override;
  void Transfer(engine::Fields& fields) override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void PlaceEmoji();

  std::shared_ptr<engine::GameObject> faceItem;
  int mcCount = 0;
  std::vector<EmojiObj> list;
  std::vector<engine::Vector2> posiList;
  bool dirty = false;
};
