// The sprite, texture and layout sizes every shaped image shares.
#include "widgets/BaseImage.h"

#include "engine/bundle/Texture2D.h"
#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "widgets/SetPropertyUtilityExt.h"

namespace {

// The density sprites are cut at and canvases are laid out at when nothing says otherwise.
constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

}  // namespace

// Holds a sprite and an optional override, and derives the texture and the preferred layout size
// from whichever is shown. overrideSprite makes that choice for the other methods, and both
// setters mark the graphic dirty only when the value really changes.
void BaseImage::SetSprite(const std::shared_ptr<engine::Sprite>& value) {
  if (SetPropertyUtilityExt::SetClass(m_Sprite, value)) SetAllDirty();
}

const std::shared_ptr<engine::Sprite>& BaseImage::overrideSprite() const {
  return m_OverrideSprite != nullptr ? m_OverrideSprite : m_Sprite;
}

void BaseImage::SetOverrideSprite(const std::shared_ptr<engine::Sprite>& value) {
  if (SetPropertyUtilityExt::SetClass(m_OverrideSprite, value)) SetAllDirty();
}

std::shared_ptr<engine::Texture2D> BaseImage::mainTexture() const {
  const auto& shown = overrideSprite();
  if (shown != nullptr && shown->texture() != nullptr) return shown->texture();
  // Built on first use and then shared by all images without a texture.
  static const auto white =
      std::make_shared<engine::Texture2D>("white", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  return white;
}

float BaseImage::pixelsPerUnit() const {
  const float spritePixels = DEFAULT_PIXELS_PER_UNIT;
  float reference = DEFAULT_PIXELS_PER_UNIT;
  if (auto c = canvas()) reference = c->referencePixelsPerUnit();
  // A canvas with a reference of 200 gives 100 / 200 = 0.5, and one with 50 gives 2.
  return spritePixels / reference;
}

// The sprite's width in layout units: 64 pixels at a density of 0.5 ask for 128. Without a sprite
// it is 0.
float BaseImage::preferredWidth() const {
  const auto& shown = overrideSprite();
  return shown == nullptr ? 0 : shown->rect().width / pixelsPerUnit();
}

float BaseImage::preferredHeight() const {
  const auto& shown = overrideSprite();
  return shown == nullptr ? 0 : shown->rect().height / pixelsPerUnit();
}

bool BaseImage::IsRaycastLocationValid(engine::Vector2, engine::Camera*) {
  return true;
}

// Hands over the fields directly, so the setters and their dirty marking don't run here.
void BaseImage::Transfer(engine::Fields& fields) {
  Graphic::Transfer(fields);
  fields("m_Sprite", m_Sprite);
  fields("m_OverrideSprite", m_OverrideSprite);
}
