// Repacking of a skin's pictures into one texture, so an avatar dressed from parts of many files is
// drawn from a single page.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/bundle/Texture2D.h"
#include "engine/skeleton/Skin.h"

namespace engine::skeleton {

struct PackedSkin {
  std::shared_ptr<Texture2D> texture;  // the one page, as small as the packed pictures allow
  // Copies of the skin's attachments on page 0 with their packed rectangles; the source skin's
  // attachments are shared with other skins, so they are never rewritten in place.
  std::shared_ptr<Skin> skin;
  // Each picture's packed rectangle in pixels from the page's top-left corner, by attachment path.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::map<std::string, Rect> rects;
};

class SkinPacker {
 public:
  // Packs the picture of every attachment of `skin` (looked up by the attachment's path; attachments
  // sharing a path share one rectangle) into one texture no wider or taller than `maxSize`, with at
  // least `spacing` empty pixels between pictures. Throws SkeletonDataException naming the skin when a
  // picture is missing or they do not all fit.
  static PackedSkin Pack(const Skin& skin, const std::map<std::string, std::shared_ptr<Texture2D>>& pictures,
                         int maxSize, int spacing);
};

}  // namespace engine::skeleton
