// Repacking a skin's pictures: every picture lands once, inside the limit, apart by the spacing, with its
// pixels where its rectangle says; the source skin is left as it was, and a skin too big is refused.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkinPacker.h"

using engine::Texture2D;
using engine::skeleton::MeshAttachment;
using engine::skeleton::PackedSkin;
using engine::skeleton::RegionAttachment;
using engine::skeleton::SkeletonDataException;
using engine::skeleton::Skin;
using engine::skeleton::SkinPacker;

namespace {

// A picture whose every pixel tells which picture and which pixel it is: r = tag, g = x, b = y.
std::shared_ptr<Texture2D> Picture(uint8_t tag, int width, int height) {
  // Filled row by row, so pixel (x, y) starts at byte (y * width + x) * 4. Each coordinate is kept
  // in one byte, so a side above 256 would make pixels repeat.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgba.insert(rgba.end(), {tag, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 255});
  return std::make_shared<Texture2D>("p" + std::to_string(tag), width, height, std::move(rgba));
}

// The path is set as well as the name because pictures are looked up by path.
std::shared_ptr<RegionAttachment> Region(const std::string& path) {
  auto region = std::make_shared<RegionAttachment>(path);
  region->path = path;
  return region;
}

// The two arguments of Pack that belong together: the keys of pictures must be the paths the
// skin's attachments use.
struct Parts {
  Skin skin{"avatar"};
  std::map<std::string, std::shared_ptr<Texture2D>> pictures;
};

// Seven attachments over six pictures, one slot each. The pictures cover 2504 pixels in all, which
// leaves room on a 64x64 page.
Parts SixParts() {
  Parts parts;
  const struct {
    const char* path;
    int width, height;
  } sizes[] = {{"head", 20, 24},      {"body", 30, 40},     {"left_arm", 10, 30},
               {"right_arm", 10, 30}, {"left_foot", 14, 8}, {"right_foot", 14, 8}};
  // Tags run from 1 to 6, so a red value of 0 belongs to no picture.
  uint8_t tag = 1;
  int slot = 0;
  for (const auto& size : sizes) {
    parts.pictures[size.path] = Picture(tag++, size.width, size.height);
    parts.skin.SetAttachment(slot++, size.path, Region(size.path));
  }
  auto mesh = std::make_shared<MeshAttachment>("cape");
  mesh->path = "body";  // a mesh over the body's picture shares its rectangle
  // After the loop slot is 6, the next free index.
  parts.skin.SetAttachment(slot, "cape", mesh);
  return parts;
}

// Tells whether two rectangles are nearer than spacing on both axes at once. The comparisons are
// strict, so a gap of exactly spacing passes: with a from 0 to 10, b at 12 and spacing 2, 12 < 12
// is false, while b at 11 would count as too near.
bool Overlap(const PackedSkin::Rect& a, const PackedSkin::Rect& b, int spacing) {
  return a.x < b.x + b.width + spacing && b.x < a.x + a.width + spacing && a.y < b.y + b.height + spacing &&
         b.y < a.y + a.height + spacing;
}

TEST(SkeletonSkinPacker, PartsPackedDistinctInsideAndApartBySpacing) {
  const Parts parts = SixParts();
  const int maxSize = 64, spacing = 2;
  const PackedSkin packed = SkinPacker::Pack(parts.skin, parts.pictures, maxSize, spacing);
  ASSERT_NE(packed.texture, nullptr);
  EXPECT_LE(packed.texture->width(), maxSize);
  EXPECT_LE(packed.texture->height(), maxSize);
  // Six rectangles for seven attachments, since the cape adds none of its own.
  ASSERT_EQ(packed.rects.size(), parts.pictures.size());

  for (const auto& [path, rect] : packed.rects) {
    SCOPED_TRACE(path);
    const auto& picture = *parts.pictures.at(path);
    EXPECT_EQ(rect.width, picture.width());
    EXPECT_EQ(rect.height, picture.height());
    EXPECT_GE(rect.x, 0);
    EXPECT_GE(rect.y, 0);
    EXPECT_LE(rect.x + rect.width, packed.texture->width());
    EXPECT_LE(rect.y + rect.height, packed.texture->height());
    for (const auto& [other, otherRect] : packed.rects)
      if (other != path) {
        EXPECT_FALSE(Overlap(rect, otherRect, spacing)) << "too near " << other;
      }

    // Every pixel of the picture is copied to its rectangle, rows top to bottom as in the source.
    const auto& pixels = packed.texture->pixels();
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) {
        // The rectangle's corner is added to the pixel's place within the picture, and the sum is
        // multiplied by the 4 bytes of a pixel.
        const std::size_t at =
            (static_cast<std::size_t>(rect.y + y) * packed.texture->width() + rect.x + x) * 4;
        // The first byte of a picture is its tag, the same in all its pixels. The assertion ends
        // the test at the first wrong pixel instead of reporting thousands.
        ASSERT_EQ(pixels[at], picture.pixels()[0]) << x << "," << y;
        ASSERT_EQ(pixels[at + 1], x);
        ASSERT_EQ(pixels[at + 2], y);
      }
  }
}

TEST(SkeletonSkinPacker, CopiesPointAtTheirRectanglesAndSourceStaysUnpacked) {
  const Parts parts = SixParts();
  const PackedSkin packed = SkinPacker::Pack(parts.skin, parts.pictures, 64, 2);
  ASSERT_EQ(packed.skin->Size(), parts.skin.Size());
  const float width = static_cast<float>(packed.texture->width());
  const float height = static_cast<float>(packed.texture->height());
  for (const auto& entry : packed.skin->Attachments()) {
    SCOPED_TRACE(entry.name);
    const auto* source = parts.skin.GetAttachment(entry.slotIndex, entry.name);
    ASSERT_NE(source, nullptr);
    // The packed skin must hold copies; with shared attachments the new page and uvs would show up
    // in the source skin too.
    EXPECT_NE(source, entry.attachment.get());
    // The source still has page -1, while its copy is on page 0, the single packed texture.
    EXPECT_EQ(source->page, -1);
    // The cape is the one entry whose name differs from its path, and the rectangles are keyed by
    // path.
    const std::string& path = entry.name == "cape" ? "body" : entry.name;
    const auto& rect = packed.rects.at(path);
    EXPECT_EQ(entry.attachment->page, 0);
    // The divisor is a float, so this is no integer division: a rectangle at x 32 on a page 64
    // wide gives 0.5.
    EXPECT_FLOAT_EQ(entry.attachment->u, rect.x / width);
    EXPECT_FLOAT_EQ(entry.attachment->v, rect.y / height);
    EXPECT_FLOAT_EQ(entry.attachment->u2, (rect.x + rect.width) / width);
    EXPECT_FLOAT_EQ(entry.attachment->v2, (rect.y + rect.height) / height);
  }
}

TEST(SkeletonSkinPacker, RefusesWhatCannotBePacked) {
  // In the first row no layout could work, as 2504 pixels of pictures exceed the 1600 of a 40x40
  // page.
  const struct {
    const char* what;
    int maxSize, spacing;
    bool dropHead;
    const char* message;
  } cases[] = {
      {"too small", 40, 2, false, "do not fit in 40x40"},
      {"spacing pushes out", 30, 40, false, "do not fit"},
      {"missing picture", 64, 2, true, "no picture for 'head'"},
      {"no size", 0, 2, false, "size must be positive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each row, because dropping the head changes the map.
    Parts parts = SixParts();
    // The skin still has its head attachment, which now asks for a picture that is not supplied.
    if (c.dropHead) parts.pictures.erase("head");
    try {
      SkinPacker::Pack(parts.skin, parts.pictures, c.maxSize, c.spacing);
      ADD_FAILURE() << "packed";
    } catch (const SkeletonDataException& e) {
      // The name comes from the skin in Parts, and every refusal has to carry it besides its own
      // reason.
      EXPECT_NE(std::string(e.what()).find("skin 'avatar'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Side by side the two take 10 + 2 + 8 = 20, the whole limit. Spacing therefore counts only
// between pictures: added after the last one as well, it would need 22 and the skin would be
// refused. Stacking is no way out, since each picture is already 20 tall.
TEST(SkeletonSkinPacker, PicturesExactlyFillingTheLimitFit) {
  Parts parts;
  parts.pictures["a"] = Picture(1, 10, 20);
  parts.pictures["b"] = Picture(2, 8, 20);
  parts.skin.SetAttachment(0, "a", Region("a"));
  parts.skin.SetAttachment(1, "b", Region("b"));
  const PackedSkin packed = SkinPacker::Pack(parts.skin, parts.pictures, 20, 2);
  EXPECT_EQ(packed.texture->width(), 20);
  EXPECT_EQ(packed.texture->height(), 20);
}

}  // namespace
