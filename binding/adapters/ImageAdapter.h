// Shows a sprite on an image by a bound value: an index into its own sprites, or a sprite path
// loaded through the asset manager in the current language's variant when there is one. Without a
// sprite it falls back to the first sprite the image was seen to show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "engine/bundle/Texture2D.h"
#include "engine/ui/Image.h"

namespace Morvel {

class ImageAdapter : public AdapterBaseT<engine::Image>, public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.ImageAdapter";
  static constexpr const char* ERROR_PREFIX = "ImageAdapter Error:";
  // The language whose paths are authored; other languages replace it in the path.
  static constexpr const char* AUTHORED_LANG = "CN";

  bool SetNativeSize = true;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;

  // Failures (an index that does not parse or is out of range, no image) are logged as
  // "ImageAdapter Error:Target:<object>,BindTo:<path>" and leave the image as it was.
  void SetValue(std::optional<std::string> v) override;
  void Transfer(engine::Fields& fields) override;

  const std::shared_ptr<engine::Sprite>& defaultSprite() const { return _defaut; }

 private:
  std::shared_ptr<engine::Sprite> Choose(const std::optional<std::string>& v) const;
  std::shared_ptr<engine::Sprite> _defaut;
};

}  // namespace Morvel
