// Skin repacking through stb_rect_pack: each picture is packed with `spacing` pixels added to its right
// and bottom edges inside an area `spacing` larger than the limit, so pictures keep the spacing
// between them while the last one may still touch the texture's edge.
#include "engine/skeleton/SkinPacker.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/skeleton/SkeletonDataException.h"

namespace engine::skeleton {
namespace {

// Gathers the distinct pictures a skin uses, packs them into one new texture and builds a skin of
// the same name whose attachments point into it. Attachments are matched to pictures by path, so
// those with the same path share one packed rectangle. The input skin stays unchanged because each
// attachment is copied before its page, texture and coordinates are set. Bad limits, a missing
// picture or a failed fit throw before any pixels are copied.
const std::string& PathOf(const Attachment& attachment) {
  if (attachment.Type() == AttachmentType::Region)
    return static_cast<const RegionAttachment&>(attachment).path;
  return static_cast<const MeshAttachment&>(attachment).path;
}

// Copies the concrete type, since a copy through the base would lose the region or mesh fields.
// Whatever is not a Region is taken to be a mesh.
std::shared_ptr<Attachment> CopyOf(const Attachment& attachment) {
  if (attachment.Type() == AttachmentType::Region)
    return std::make_shared<RegionAttachment>(static_cast<const RegionAttachment&>(attachment));
  return std::make_shared<MeshAttachment>(static_cast<const MeshAttachment&>(attachment));
}

}  // namespace

PackedSkin SkinPacker::Pack(const Skin& skin,
                            const std::map<std::string, std::shared_ptr<Texture2D>>& pictures, int maxSize,
                            int spacing) {
  const std::string where = "skin '" + skin.Name() + "': ";
  if (maxSize <= 0 || spacing < 0)
    throw SkeletonDataException(where + "the size must be positive and the spacing not negative");
  const auto entries = skin.Attachments();

  std::vector<std::string> paths;
  std::vector<const Texture2D*> images;
  for (const auto& entry : entries) {
    const std::string& path = PathOf(*entry.attachment);
    // Packs each path once; paths and images grow together, so one index serves both.
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
    auto found = pictures.find(path);
    if (found == pictures.end() || !found->second)
      throw SkeletonDataException(where + "no picture for '" + path + "'");
    paths.push_back(path);
    images.push_back(found->second.get());
  }

  std::vector<stbrp_rect> rects(paths.size());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    rects[i].w = images[i]->width() + spacing;
    rects[i].h = images[i]->height() + spacing;
  }
  // With maxSize 100 and spacing 2 the area is 102, and a picture 100 wide, padded to 102, still
  // fits.
  const int area = maxSize + spacing;
  // One node per unit of width lets stb_rect_pack place at full precision.
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(area));
  stbrp_context context;
  stbrp_init_target(&context, area, area, nodes.data(), static_cast<int>(nodes.size()));
  if (!rects.empty() && !stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())))
    throw SkeletonDataException(where + "its " + std::to_string(rects.size()) + " pictures do not fit in " +
                                std::to_string(maxSize) + "x" + std::to_string(maxSize) + " with spacing " +
                                std::to_string(spacing));

  // Starting from 1 gives an empty skin a 1x1 texture. Otherwise the size shrinks to what is used:
  // x 34, padded width 34 and spacing 2 give 66.
  int width = 1, height = 1;
  for (const auto& rect : rects) {
    width = std::max(width, rect.x + rect.w - spacing);
    height = std::max(height, rect.y + rect.h - spacing);
  }
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  PackedSkin packed;
  for (const auto& rect : rects) {
    const Texture2D& image = *images[static_cast<std::size_t>(rect.id)];
    const auto& source = image.pixels();
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    // Copied row by row because the texture is usually wider than the picture; the gaps keep their
    // zero bytes.
    for (int row = 0; row < image.height(); ++row)
      std::memcpy(&pixels[(static_cast<std::size_t>(rect.y + row) * width + rect.x) * 4],
                  &source[static_cast<std::size_t>(row) * rowBytes], rowBytes);
    packed.rects[paths[static_cast<std::size_t>(rect.id)]] = {rect.x, rect.y, image.width(), image.height()};
  }
  packed.texture = std::make_shared<Texture2D>(skin.Name(), width, height, std::move(pixels));

  packed.skin = std::make_shared<Skin>(skin.Name());
  for (const auto& entry : entries) {
    auto copy = CopyOf(*entry.attachment);
    // This look-up can't miss, as the first loop collected the path of each entry.
    const auto& rect = packed.rects.at(PathOf(*copy));
    copy->page = 0;
    copy->texture = packed.texture;
    // Coordinates are fractions of the trimmed size: a picture 32 wide at x 34 in a texture 66
    // wide runs from 34/66 to 1.
    copy->u = static_cast<float>(rect.x) / width;
    copy->v = static_cast<float>(rect.y) / height;
    copy->u2 = static_cast<float>(rect.x + rect.width) / width;
    copy->v2 = static_cast<float>(rect.y + rect.height) / height;
    packed.skin->SetAttachment(entry.slotIndex, entry.name, std::move(copy));
  }
  return packed;
}

}  // namespace engine::skeleton
