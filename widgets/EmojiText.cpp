// The emoji text widget: tag parsing, quad points and emoji placement.
#include "widgets/EmojiText.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "assets/AssetManager.h"
#include "crypto/Utf8.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/RuntimeAnimatorController.h"
#include "engine/ui/Font.h"

namespace {

// First code point of every run of ten decimal digits (Unicode category Nd) in the scripts a chat
// message is likely to carry; a tag's number may be written in any of them.
constexpr std::array<char32_t, 24> DIGIT_ZEROS = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6,
    0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x19D0, 0x1B50, 0xFF10};

bool IsDecimalDigit(char32_t c) {
  return std::any_of(DIGIT_ZEROS.begin(), DIGIT_ZEROS.end(),
                     [c](char32_t zero) { return c >= zero && c < zero + 10; });
}

int Utf16Length(std::string_view text) {
  int units = 0;
  for (size_t i = 0; i < text.size();)
    units += MyUtils::detail::DecodeUtf8(text, i) > 0xFFFF ? 2 : 1;
  return units;
}

// The digit runs that directly follow a '#', left to right, not overlapping.
std::vector<std::string> TagNumbers(std::string_view text) {
  std::vector<std::string> numbers;
  bool afterHash = false;
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t c = MyUtils::detail::DecodeUtf8(text, i);
    if (afterHash && IsDecimalDigit(c)) {
      size_t end = i;
      while (end < text.size()) {
        size_t next = end;
        if (!IsDecimalDigit(MyUtils::detail::DecodeUtf8(text, next))) break;
        end = next;
      }
      numbers.emplace_back(text.substr(start, end - start));
      i = end;
      afterHash = false;
      continue;
    }
    afterHash = c == '#';
  }
  return numbers;
}

}  // namespace

const std::string EmojiText::PLACEHOLDER = "\u3000\u3000";

void EmojiText::RegisterType() {
  engine::ComponentRegistry::Register<EmojiText>(TYPE_NAME);
}

EmojiText::Parsed EmojiText::Parse(const std::string& message) {
  Parsed parsed;
  std::vector<std::string> numbers = TagNumbers(message);
  if (numbers.empty()) {
    parsed.text = message;
    return parsed;
  }
  std::string_view rest = message;
  int written = 0;  // UTF-16 units of parsed.text
  for (const std::string& number : numbers) {
    std::string tag = "#" + number;
    size_t p = rest.find(tag);
    if (p == std::string_view::npos) continue;
    std::string_view before = rest.substr(0, p);
    parsed.text += before;
    written += Utf16Length(before);
    parsed.emoji.push_back({written + 1, number});
    parsed.text += PLACEHOLDER;
    written += 2;
    rest.remove_prefix(p + tag.size());
  }
  parsed.text += rest;
  return parsed;
}

void EmojiText::SetText(const std::string& value) {
  Parsed parsed = Parse(value);
  mcCount = static_cast<int>(TagNumbers(value).size());
  auto t = transform();
  for (int i = t->childCount() - 1; i >= mcCount; --i)
    t->GetChild(i)->gameObject()->SetActive(false);
  if (mcCount > 0) list = std::move(parsed.emoji);
  Text::SetText(parsed.text);
}

void EmojiText::OnPopulateMesh(engine::VertexHelper& vh) {
  // Without a font the previous mesh and its points stay as they were.
  if (!engine::Font::Load(fontPath())) return;
  Text::OnPopulateMesh(vh);
  // The generator emits one quad per UTF-16 unit of the displayed string, markup and spaces
  // included, so quad k is the glyph of unit k. Its lower-left corner is taken as the smallest
  // corner rather than by vertex order, which the generator is free to choose.
  posiList.clear();
  const auto& vertices = vh.vertices();
  for (size_t k = 0; k + 3 < vertices.size(); k += 4) {
    engine::Vector2 corner{vertices[k].position.x, vertices[k].position.y};
    for (size_t j = 1; j < 4; ++j) {
      corner.x = std::min(corner.x, vertices[k + j].position.x);
      corner.y = std::min(corner.y, vertices[k + j].position.y);
    }
    posiList.push_back(corner);
  }
  if (mcCount > 0) {
    mcCount = 0;
    dirty = true;
  }
}

void EmojiText::Update() {
  if (!dirty) return;
  dirty = false;
  mcCount = 0;
  PlaceEmoji();
}

void EmojiText::PlaceEmoji() {
  auto t = transform();
  for (size_t i = 0; i < list.size(); ++i) {
    const EmojiObj& emoji = list[i];
    // A placeholder without a quad (no mesh yet for it) leaves it and every later emoji unplaced.
    if (emoji.index < 1 || static_cast<size_t>(emoji.index) > posiList.size()) break;
    engine::Vector2 point = posiList[static_cast<size_t>(emoji.index - 1)];
    std::shared_ptr<engine::GameObject> face;
    if (static_cast<int>(i) < t->childCount()) {
      face = t->GetChild(static_cast<int>(i))->gameObject();
    } else if (faceItem) {
      face = engine::Instantiate(faceItem, t);
    }
    if (!face) {
      engine::Debug::LogErrorf("{}: no emoji template to show emoji '{}'", name(), emoji.content);
      break;
    }
    face->SetActive(true);
    std::string path = "animations/chat/face" + emoji.content + ".controller";
    auto controller = MyUtils::AssetManager::LoadAsset<engine::RuntimeAnimatorController>(path, false);
    if (auto animator = face->GetComponent<engine::Animator>())
      animator->SetRuntimeAnimatorController(controller);
    auto ft = face->transform();
    ft->SetParent(t);
    ft->SetLocalScale({1, 1, 1});
    ft->SetLocalPosition({point.x + 24, point.y + 10, 0});
  }
}

void EmojiText::Transfer(engine::Fields& f) {
  Text::Transfer(f);
  f("faceItem", faceItem);
}
