// Pages (one texture each) and the named regions cut from them, read from the JSON atlas document
// described in docs/skeleton-format.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::skeleton {

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels, from the page's top-left corner
  bool rotated = false;                     // stored turned 90 degrees clockwise in the page
  float u = 0, v = 0, u2 = 0, v2 = 0;       // the rectangle in the page's 0..1 space
};

struct AtlasPage {
  std::string name;  // the texture's file name
  int width = 0, height = 0;
};

class Atlas {
 public:
  // Throws SkeletonDataException for a document it cannot use.
  static Atlas Read(std::string_view json);

  const std::vector<AtlasPage>& Pages() const { return pages_; }
  const std::vector<AtlasRegion>& Regions() const { return regions_; }
  const AtlasRegion* FindRegion(std::string_view name) const;

 private:
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
};

}  // namespace engine::skeleton
