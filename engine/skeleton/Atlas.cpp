// The atlas reader.
#include "engine/skeleton/Atlas.h"

#include <nlohmann/json.hpp>

#include "engine/skeleton/SkeletonDataException.h"

namespace engine::skeleton {

namespace {

// Reads a JSON atlas into pages and named regions, refusing the whole document at the first
// problem found. Read checks each page, then that page's regions, building a path such as
// pages[0].regions[2] that Fail puts into the exception. IntAt fetches the pixel fields, and
// FindRegion serves both the duplicate check during reading and later lookups. The atlas is
// returned only at the end, so a failed read leaves no partial result.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SkeletonDataException("atlas: " + where + ": " + what);
}

int IntAt(const nlohmann::json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) Fail(where, std::string("\"") + key + "\" is missing");
  // A number written as 12.0 is refused too, since the parser stores it as floating point.
  if (!it->is_number_integer() || it->get<long long>() < 0)
    Fail(where + "." + key, "must be a whole number of pixels, 0 or more");
  return it->get<int>();
}

}  // namespace

Atlas Atlas::Read(std::string_view json) {
  // With exceptions turned off, bad JSON comes back as a discarded value, so it can be reported
  // through Fail.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) Fail("document", "not JSON");
  if (!doc.is_object() || !doc.contains("pages") || !doc["pages"].is_array())
    Fail("document", "must be an object with a \"pages\" array");
  Atlas atlas;
  const auto& pages = doc["pages"];
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string where = "pages[" + std::to_string(p) + "]";
    const auto& page = pages[p];
    if (!page.is_object() || !page.contains("name") || !page["name"].is_string())
      Fail(where, "must be an object with a \"name\" string");
    AtlasPage out{page["name"].get<std::string>(), IntAt(page, "width", where), IntAt(page, "height", where)};
    // The sizes are divisors for the texture coordinates below.
    if (out.width == 0 || out.height == 0) Fail(where, "width and height must be above 0");
    atlas.pages_.push_back(out);
    if (!page.contains("regions")) continue;
    if (!page["regions"].is_array()) Fail(where + ".regions", "must be an array");
    const auto& regions = page["regions"];
    for (std::size_t r = 0; r < regions.size(); ++r) {
      const std::string at = where + ".regions[" + std::to_string(r) + "]";
      const auto& region = regions[r];
      if (!region.is_object() || !region.contains("name") || !region["name"].is_string())
        Fail(at, "must be an object with a \"name\" string");
      AtlasRegion cut;
      cut.name = region["name"].get<std::string>();
      // Searches the regions of all pages read so far, since lookups go by name alone.
      if (atlas.FindRegion(cut.name)) Fail(at, "a second region \"" + cut.name + "\"");
      cut.page = static_cast<int>(p);
      cut.x = IntAt(region, "x", at);
      cut.y = IntAt(region, "y", at);
      cut.width = IntAt(region, "width", at);
      cut.height = IntAt(region, "height", at);
      cut.rotated = region.value("rotate", false);
      // A turned region takes its height across the page and its width down it.
      const int across = cut.rotated ? cut.height : cut.width;
      // A 30 by 10 region stored turned covers 10 across and 30 down; width and height keep the
      // unturned size.
      const int down = cut.rotated ? cut.width : cut.height;
      if (cut.x + across > out.width || cut.y + down > out.height) Fail(at, "lies outside its page");
      // The cast avoids integer division: x 64 with 32 across on a page 256 wide gives u 0.25 and
      // u2 0.375.
      cut.u = static_cast<float>(cut.x) / out.width;
      cut.v = static_cast<float>(cut.y) / out.height;
      cut.u2 = static_cast<float>(cut.x + across) / out.width;
      cut.v2 = static_cast<float>(cut.y + down) / out.height;
      atlas.regions_.push_back(cut);
    }
  }
  return atlas;
}

// A linear scan; the result points into regions_, so it must not outlive the atlas.
const AtlasRegion* Atlas::FindRegion(std::string_view name) const {
  for (const auto& region : regions_)
    if (region.name == name) return &region;
  return nullptr;
}

}  // namespace engine::skeleton
