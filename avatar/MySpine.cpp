// MySpine: loading skeleton data, the cache key, building a skin from part files and pictures, and
// the one reference to the cached skin that an avatar holds.
#include "avatar/MySpine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "assets/AssetManager.h"
#include "avatar/AttachmentManager.h"
#include "avatar/SkinManager.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/media/Material.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkinPacker.h"

using engine::skeleton::Attachment;
using engine::skeleton::AttachmentType;
using engine::skeleton::MeshAttachment;
using engine::skeleton::RegionAttachment;
using engine::skeleton::SkeletonDataAsset;
using engine::skeleton::Skin;

namespace {

constexpr const char* kSex = "sex";
constexpr const char* kAsset = "asset";
// For comparing with each slot of a map: lengths are compared before characters.
constexpr std::string_view kAssetName = kAsset;
constexpr int kPackSpacing = 2;

// A decimal integer as part ids and sexes are written: optional blanks around an optional sign and
// digits, within 32 bits. Read by hand rather than through strtoll: every dressing reads each part
// id, and a warm dressing is little more than that.
int ParseDecimal(const std::string& text) {
  // Digits are blanks in no locale, so the usual first and last characters skip the locale's test.
  const auto blank = [](char c) {
    return (c < '0' || c > '9') && std::isspace(static_cast<unsigned char>(c));
  };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin]))
    ++begin;
  while (end > begin && blank(text[end - 1]))
    --end;
  std::size_t digits = begin;
  const bool negative = digits < end && text[digits] == '-';
  if (digits < end && (text[digits] == '+' || text[digits] == '-')) ++digits;
  if (digits == end) throw std::invalid_argument("\"" + text + "\" is not a decimal integer");
  // Past the magnitude of INT_MIN the value only needs to be known to be out of range.
  constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
  long long magnitude = 0;
  for (std::size_t i = digits; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') throw std::invalid_argument("\"" + text + "\" is not a decimal integer");
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT_MIN || value > INT_MAX)
    throw std::invalid_argument("\"" + text + "\" is out of the range of an integer");
  return static_cast<int>(value);
}

// Makes `to` equal to `from`. Maps of the same slots, as an avatar is usually dressed, take the new
// values in place rather than being rebuilt node by node.
void AssignParts(MySpine::SkinData& to, const MySpine::SkinData& from) {
  if (to.size() == from.size() &&
      std::equal(to.begin(), to.end(), from.begin(),
                 [](const auto& a, const auto& b) { return a.first == b.first; })) {
    auto source = from.begin();
    for (auto& entry : to) {
      if (entry.second != source->second) entry.second = source->second;
      ++source;
    }
    return;
  }
  to = from;
}

std::string& PathOf(Attachment& attachment) {
  if (attachment.Type() == AttachmentType::Region) return static_cast<RegionAttachment&>(attachment).path;
  return static_cast<MeshAttachment&>(attachment).path;
}

// The pixels of the rectangle (u, v)-(u2, v2), from the top-left corner, of `texture`; the texture
// itself when the rectangle is all of it.
std::shared_ptr<engine::Texture2D> Cut(const std::shared_ptr<engine::Texture2D>& texture, float u, float v,
                                       float u2, float v2) {
  const int x = static_cast<int>(u * texture->width() + 0.5f),
            y = static_cast<int>(v * texture->height() + 0.5f);
  const int width = static_cast<int>(u2 * texture->width() + 0.5f) - x;
  const int height = static_cast<int>(v2 * texture->height() + 0.5f) - y;
  if (x == 0 && y == 0 && width == texture->width() && height == texture->height()) return texture;
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > texture->width() ||
      y + height > texture->height())
    return nullptr;
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int row = y; row < y + height; ++row) {
    const auto start =
        texture->pixels().begin() + (static_cast<std::ptrdiff_t>(row) * texture->width() + x) * 4;
    pixels.insert(pixels.end(), start, start + static_cast<std::ptrdiff_t>(width) * 4);
  }
  return std::make_shared<engine::Texture2D>(texture->name(), width, height, std::move(pixels));
}

// What the packer needs: each picture of `skin` by path, cut from its own texture (a part) or from its
// atlas page (the skeleton's own attachments).
std::map<std::string, std::shared_ptr<engine::Texture2D>> PicturesOf(const Skin& skin,
                                                                     const SkeletonDataAsset& asset) {
  std::map<std::string, std::shared_ptr<engine::Texture2D>> pictures;
  for (const auto& entry : skin.Attachments()) {
    Attachment& attachment = *entry.attachment;
    const std::string& path = PathOf(attachment);
    if (pictures.count(path)) continue;
    std::shared_ptr<engine::Texture2D> picture;
    if (attachment.texture) {
      picture = Cut(attachment.texture, attachment.u, attachment.v, attachment.u2, attachment.v2);
    } else if (const auto* region = asset.atlas().FindRegion(path)) {
      const auto& pages = asset.pageTextures();
      if (static_cast<std::size_t>(region->page) < pages.size() &&
          pages[static_cast<std::size_t>(region->page)])
        picture =
            Cut(pages[static_cast<std::size_t>(region->page)], region->u, region->v, region->u2, region->v2);
    }
    if (picture) pictures[path] = std::move(picture);
  }
  return pictures;
}

// Atlas pages are assets of their own beside the skeleton data.
void LoadPages(SkeletonDataAsset& asset, const std::string& path) {
  if (!asset.pageTextures().empty() || asset.atlas().Pages().empty()) return;
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::vector<std::shared_ptr<engine::Texture2D>> pages;
  for (const auto& page : asset.atlas().Pages())
    pages.push_back(MyUtils::AssetManager::LoadAsset<engine::Texture2D>(folder + page.name, false));
  asset.SetPageTextures(std::move(pages));
}

}  // namespace

bool MySpine::Started() const {
  return skeletonGraphic != nullptr && !skeletonGraphic->IsDestroyed();
}

void MySpine::SetSkeletonData(const std::string& path) {
  if (path == assetPath_) return;
  std::shared_ptr<SkeletonDataAsset> asset;
  if (Started()) asset = MyUtils::AssetManager::LoadAsset<SkeletonDataAsset>(path, false);
  if (!asset) {
    newSkeletonAssetPath_ = path;
    return;
  }
  LoadPages(*asset, path);
  try {
    skeletonGraphic->SetSkeletonDataAsset(asset);
    skeletonGraphic->SetOverrideTexture(asset->PrimaryMaterial()->mainTexture());
    skeletonGraphic->Initialize(true);
  } catch (const std::exception& e) {
    engine::Debug::LogWarningf("avatar \"{}\": skeleton data \"{}\" cannot be shown: {}", name(), path,
                               engine::DescribeException(e));
    newSkeletonAssetPath_ = path;
    return;
  }
  assetPath_ = path;
  asssetUpdate_ = true;
}

void MySpine::ValuesOf(const SkinData& skinData, std::vector<int>& values) {
  values.clear();
  for (const auto& [key, value] : skinData)
    if (key != kAssetName) values.push_back(ParseDecimal(value));
  std::sort(values.begin(), values.end());
}

void MySpine::KeyOf(const std::vector<int>& values, std::string& key) const {
  // Written in place over room for the longest numbers, then cut to length: the buffer is kept
  // between dressings, so a warm key costs no allocation and no appends.
  constexpr std::size_t kLongest = 12;  // "-" and "-2147483648"
  key.resize(kLongest * (values.size() + 1) + 2);
  char* out = key.data();
  char* const last = out + key.size();
  out = std::to_chars(out, last, SkinSize).ptr;
  for (int value : values) {
    *out++ = '-';
    out = std::to_chars(out, last, value).ptr;
  }
  *out++ = '-';
  *out++ = isPack ? '1' : '0';
  key.resize(static_cast<std::size_t>(out - key.data()));
}

std::string MySpine::GetKey(const SkinData& skinData) const {
  std::vector<int> values;
  ValuesOf(skinData, values);
  std::string key;
  KeyOf(values, key);
  return key;
}

void MySpine::UpdateSkin(const SkinData& skinData) {
  if (auto asset = skinData.find(kAsset); asset != skinData.end()) SetSkeletonData(asset->second);
  if (!Started() || !skeletonGraphic->skeleton()) {
    newSkinData_ = skinData;
    return;
  }
  if (!skinData.count(kSex)) return;
  // The kept buffers are taken for this call and handed back at its end, so a dressing begun from
  // within this one (script code run while the skeleton is posed) works in buffers of its own.
  std::vector<int> values = std::move(values_);
  std::string key = std::move(key_);
  // Read before anything changes: a bad value throws with the worn skin untouched.
  ValuesOf(skinData, values);
  // The worn map's key, under today's SkinSize and isPack, equals this one exactly when the sorted
  // values do: the key is those values in order between the two, and its text is read back uniquely.
  if (curSkinData_ && !asssetUpdate_ && values == curValues_) {
    values_ = std::move(values);
    key_ = std::move(key);
    return;
  }
  KeyOf(values, key);
  // Newly loaded skeleton data under an unchanged key: the reference held is given back before one is
  // taken, so an avatar never counts twice; the skin is built anew when no one else holds it.
  if (heldKey_ == key) GiveBack();
  asssetUpdate_ = false;

  std::shared_ptr<SkinObj> obj = SkinManager::GetSkin(key);
  if (!obj) {
    try {
      obj = Build(skinData);
    } catch (...) {
      // Without its reference the skin worn may go with its texture: the next map must dress anew.
      if (heldKey_.empty()) curSkinData_.reset();
      throw;
    }
    SkinManager::Add(key, obj);
  }
  GiveBack();
  // The emptied buffer of the key given back is kept for the next key.
  heldKey_.swap(key);
  key_ = std::move(key);

  auto& skeleton = *skeletonGraphic->skeleton();
  skeleton.SetSkin(obj->skin);
  skeleton.SetToSetupPose();
  skeletonGraphic->Update(0);
  skeletonGraphic->SetOverrideTexture(obj->tex);
  if (curSkinData_)
    AssignParts(*curSkinData_, skinData);
  else
    curSkinData_ = skinData;
  curValues_.swap(values);
  values_ = std::move(values);
}

std::shared_ptr<SkinObj> MySpine::Build(const SkinData& skinData) {
  const auto& asset = skeletonGraphic->skeletonDataAsset();
  auto& data = *asset->data();
  auto skin = std::make_shared<Skin>("repacked skin");
  const std::shared_ptr<engine::Material> material = asset->PrimaryMaterial();
  if (auto defaults = data.DefaultSkin()) skin->CopySkin(*defaults);
  const int sex = ParseDecimal(skinData.at(kSex));

  for (const auto& [slotName, part] : skinData) {
    if (slotName == kSex || slotName == kAsset) continue;
    const int slotIndex = data.FindSlot(slotName);
    if (slotIndex < 0) continue;
    auto attachment = NewAttachment(slotName, part, 0.01f, sex);
    if (!attachment) continue;
    const std::string picturePath = GetSpritePath(slotName, part, sex);
    auto sprite = MyUtils::AssetManager::LoadSprite(picturePath);
    if (!sprite || !sprite->texture()) continue;
    auto clone = engine::skeleton::RemappedClone(attachment, sprite, *material);
    // Paths name pictures when packing; the picture's own path cannot clash with another part's.
    PathOf(*clone) = picturePath;
    skin->SetAttachment(slotIndex, slotName, std::move(clone));
    auto& setup = data.slots[static_cast<std::size_t>(slotIndex)].attachmentName;
    if (setup.empty()) setup = slotName;
  }

  auto obj = std::make_shared<SkinObj>();
  if (!isPack) {
    obj->skin = std::move(skin);
    return obj;
  }
  auto packed = engine::skeleton::SkinPacker::Pack(*skin, PicturesOf(*skin, *asset), SkinSize, kPackSpacing);
  obj->mt = std::make_shared<engine::Material>(*material);
  obj->mt->SetName(skin->Name());
  obj->mt->SetMainTexture(packed.texture);
  for (const auto& entry : packed.skin->Attachments())
    entry.attachment->material = obj->mt;
  obj->skin = std::move(packed.skin);
  obj->tex = std::move(packed.texture);
  return obj;
}

void MySpine::GiveBack() {
  if (heldKey_.empty()) return;
  SkinManager::Remove(heldKey_);
  heldKey_.clear();
}

void MySpine::SetAnimation(const std::string& name, bool loop) {
  if (!Started() || !skeletonGraphic->animationState())
    throw engine::InvalidOperationException("avatar \"" + this->name() + "\" has no skeleton to animate yet");
  skeletonGraphic->animationState()->SetAnimation(0, name, loop);
}

std::shared_ptr<Attachment> MySpine::NewAttachment(const std::string& slotName,
                                                   const std::string& attachmentName, float scale, int sex) {
  auto entry = MyUtils::AttachmentManager::GetAttachmentData(sex, slotName, attachmentName);
  if (!entry) return nullptr;
  std::string name = attachmentName;
  if (auto given = entry->find("name"); given != entry->end() && given->is_string())
    name = given->get<std::string>();
  try {
    return engine::skeleton::SkeletonJson(scale).ReadAttachment(*entry, name);
  } catch (const engine::skeleton::SkeletonDataException& e) {
    engine::Debug::LogWarningf("avatar part {} of slot \"{}\" is left out: {}", attachmentName, slotName,
                               e.what());
    return nullptr;
  }
}

std::string MySpine::GetSpritePath(const std::string& slotName, const std::string& attachName, int sex) {
  const std::string root = "images/avata/spine/" + std::to_string(sex) + "/";
  if (slotName == "left_arm" || slotName == "right_arm" || slotName == "right_shoulder")
    return root + "torso/" + attachName + "_" + slotName + ".png";
  if (slotName == "left_foot_1") return root + "foot/" + attachName + "_left.png";
  if (slotName == "left_foot_2" || slotName == "right_foot")
    return root + "foot/" + attachName + "_right.png";
  if (slotName == "left_leg") return root + "leg/" + attachName + "_left.png";
  if (slotName == "right_leg") return root + "leg/" + attachName + "_right.png";
  if (slotName == "skirt_back") return root + "skirt/" + attachName + "_back.png";
  if (slotName == "torso_back") return root + "torso/" + attachName + "_back.png";
  return root + slotName + "/" + attachName + ".png";
}

void MySpine::Start() {
  skeletonGraphic = GetComponent<engine::skeleton::SkeletonGraphic>();
  // What waited for the start is tried once more; failing again here drops it.
  if (newSkeletonAssetPath_) {
    const std::string path = *newSkeletonAssetPath_;
    SetSkeletonData(path);
    newSkeletonAssetPath_.reset();
  }
  if (newSkinData_) {
    const SkinData waiting = *newSkinData_;
    try {
      UpdateSkin(waiting);
    } catch (const std::exception& e) {
      engine::Debug::LogWarningf("avatar \"{}\" cannot wear its parts: {}", name(),
                                 engine::DescribeException(e));
    }
    newSkinData_.reset();
  }
}

void MySpine::OnDestroy() {
  GiveBack();
}

void MySpine::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("skeletonGraphic", skeletonGraphic);
  fields("isPack", isPack);
  fields("SkinSize", SkinSize);
}
