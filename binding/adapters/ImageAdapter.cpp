// ImageAdapter: sprites by index or path.
#include "binding/adapters/ImageAdapter.h"

#include <fmt/format.h>

#include <stdexcept>

#include "assets/AssetManager.h"
#include "assets/i18n/I18nManager.h"
#include "binding/adapters/AdapterText.h"
#include "binding/adapters/Checked.h"
#include "engine/core/Log.h"

namespace Morvel {

// Picks a sprite for the bound value and puts it on the target image. SetValue remembers the
// image's own sprite, asks Choose for a new one and falls back to the remembered one on null.
// Choose reads the value as an index when sprites has entries and as a path otherwise; what it
// throws is caught and logged in SetValue.
std::shared_ptr<engine::Sprite> ImageAdapter::Choose(const std::optional<std::string>& v) const {
  if (!sprites.empty()) {
    // A missing value means the first sprite here, whereas in path mode it gives null and so the
    // default.
    std::optional<int> index = ParseInt(v.value_or("0"));
    if (!index) throw std::invalid_argument("not an index: " + v.value_or(""));
    if (*index < 0 || *index >= static_cast<int>(sprites.size()))
      throw std::out_of_range("no sprite at index");
    return sprites[static_cast<size_t>(*index)];
  }
  if (!v) return nullptr;
  std::shared_ptr<engine::Sprite> sprite;
  const std::string& lang = I18nManager::Lang();
  // For language "EN", "ui/CN/a" is tried as "ui/EN/a" first; the authored path is loaded only if
  // that finds nothing.
  if (lang != AUTHORED_LANG) sprite = MyUtils::AssetManager::LoadSprite(ReplaceAll(*v, AUTHORED_LANG, lang));
  if (!sprite) sprite = MyUtils::AssetManager::LoadSprite(*v);
  return sprite;
}

void ImageAdapter::SetValue(std::optional<std::string> v) {
  try {
    engine::Image& image = Checked(Target, "Target");
    // Must come before SetSprite, after which the image shows the adapter's choice.
    if (!_defaut) _defaut = image.sprite();
    std::shared_ptr<engine::Sprite> chosen = Choose(v);
    image.SetSprite(chosen ? chosen : _defaut);
    if (SetNativeSize) image.SetNativeSize();
  } catch (const std::exception&) {
    engine::Debug::LogError(
        fmt::format("{0}Target:{1},BindTo:{2}", ERROR_PREFIX, TextForm(*gameObject()), BindTo));
  }
}

void ImageAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("SetNativeSize", SetNativeSize);
  fields("sprites", sprites);
}

}  // namespace Morvel
