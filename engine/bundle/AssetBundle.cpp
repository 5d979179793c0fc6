// Bundle opening and typed asset loads. The whole bundle (header, index and data) is read into memory
// when it is opened: one sequential read, after which loads are memory copies (bench/bundle measures
// both against plain reads).
#include "engine/bundle/AssetBundle.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetReaders.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/Package.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "engine/bundle/detail/BundleWorker.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/NameForLog.h"

namespace engine {

// Opens bundles in two stages and hands out their assets through per-bundle caches. ReadBundle or
// ParseImage fills a Parsed with checked bytes and index, or with an error, and touches no
// AssetBundle, so the async path can do that part on the worker; FromParsed then builds the bundle
// from it. Loads of the built-in kinds go through Load and Make, loads of types with an installed
// reader through LoadRead and Read. Both routes find rows in the name index, decode out of the one
// image and keep what they made until Unload empties everything.
struct AssetBundle::Parsed {
  std::string image;
  std::vector<BundleEntry> entries;
  std::string error;
};

namespace {

// 1 MiB; it sets how often progress is reported, so a bundle of 2.5 MiB reports three times, at
// 0.4, 0.8 and 1.
constexpr uint64_t READ_CHUNK = 1 << 20;

std::string Label(const std::string& path, uint64_t offset) {
  return offset == 0 ? "'" + NameForLog(path) + "'"
                     : fmt::format("'{}' at offset {}", NameForLog(path), offset);
}

// Checks a bundle image already in memory.
bool ParseImage(AssetBundle::Parsed& out) {
  auto header = BundleFormat::ParseHeader(out.image, out.image.size(), &out.error);
  if (!header) return false;
  auto index = BundleFormat::ParseIndex(
      *header, std::string_view(out.image).substr(BundleFormat::HEADER_SIZE, header->indexSize), &out.error);
  if (!index) return false;
  // Drops whatever follows the bundle in a memory image. ReadBundle has already sized its buffer
  // to exactly this length, so there it changes nothing.
  out.image.resize(header->TotalSize());
  out.entries = std::move(*index);
  return true;
}

// The file work of opening: locate, read the header, check it, read the rest in chunks.
AssetBundle::Parsed ReadBundle(const std::string& path, uint64_t offset,
                               const std::function<void(float)>& progress) {
  AssetBundle::Parsed out;
  auto region = Package::Locate(path, &out.error);
  if (!region) return out;
  // Must come before the subtraction below, which is unsigned and would wrap to a huge size. An
  // offset equal to the size passes and leaves 0 bytes for the header check to judge.
  if (offset > region->size) {
    out.error = fmt::format("offset {} lies past the end of the file ({} bytes)", offset, region->size);
    return out;
  }
  uint64_t available = region->size - offset;
  std::string head;
  uint64_t headSize = std::min<uint64_t>(available, BundleFormat::HEADER_SIZE);
  if (!Package::ReadRegion(*region, offset, headSize, head, &out.error)) return out;
  // The header is parsed against the bytes really available before its total size is used to
  // allocate the image buffer.
  auto header = BundleFormat::ParseHeader(head, available, &out.error);
  if (!header) return out;

  std::FILE* f = std::fopen(region->file.c_str(), "rb");
  if (!f) {
    out.error = "cannot open '" + NameForLog(region->file) + "'";
    return out;
  }
  uint64_t total = header->TotalSize();
  out.image.resize(total);
  // Two offsets add up: where the region starts in the real file and where the bundle starts in
  // the region. A region at 4096 with a bundle offset of 32 is read from 4128.
  bool ok = fseeko(f, static_cast<off_t>(region->offset + offset), SEEK_SET) == 0;
  for (uint64_t done = 0; ok && done < total;) {
    uint64_t n = std::min(READ_CHUNK, total - done);
    // A short read counts as failure, since the total was worked out from the header and the
    // region located earlier.
    ok = std::fread(out.image.data() + done, 1, n, f) == n;
    done += n;
    if (progress) progress(static_cast<float>(done) / static_cast<float>(total));
  }
  std::fclose(f);
  if (!ok) {
    out.error = "cannot read '" + NameForLog(region->file) + "' (changed while it was read?)";
    out.image.clear();
    return out;
  }
  // The header is parsed a second time here, now from the full image, because the bytes were read
  // again through a separate file handle.
  if (!ParseImage(out)) out.image.clear();
  return out;
}

}  // namespace

// Where every way of opening ends: it logs the failure under `label` and returns null, or moves
// the parsed data into a new bundle. Naming the bundle is left to the caller.
std::shared_ptr<AssetBundle> AssetBundle::FromParsed(Parsed parsed, const std::string& label) {
  if (!parsed.error.empty() || parsed.image.empty()) {
    Debug::LogErrorf("cannot open bundle {}: {}", label, parsed.error.empty() ? "empty file" : parsed.error);
    return nullptr;
  }
  auto bundle = std::make_shared<AssetBundle>();
  bundle->image_ = std::move(parsed.image);
  bundle->entries_ = std::move(parsed.entries);
  // Dereferenced below without a test because ParseImage has already accepted these same bytes.
  // Entry offsets count from dataStart_, the first byte after the header and index.
  auto header = BundleFormat::ParseHeader(bundle->image_, bundle->image_.size(), nullptr);
  bundle->dataStart_ = BundleFormat::HEADER_SIZE + header->indexSize;
  // Built after entries_ is in place, since the rows it returns are positions in that vector.
  bundle->byName_.Build(bundle->entries_);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint64_t offset) {
  auto bundle = FromParsed(ReadBundle(path, offset, nullptr), Label(path, offset));
  // The name is the part after the last slash. Without a slash find_last_of gives npos, and npos +
  // 1 wraps to 0, so the whole path is kept.
  if (bundle) bundle->SetName(path.substr(path.find_last_of('/') + 1));
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string image, const std::string& label) {
  Parsed parsed;
  parsed.image = std::move(image);
  if (!ParseImage(parsed)) parsed.image.clear();
  auto bundle = FromParsed(std::move(parsed), "'" + label + "'");
  if (bundle) bundle->SetName(label);
  return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path,
                                                                         uint64_t offset) {
  SHELL_ASSERT_MAIN_THREAD();
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The closures hold the request by shared_ptr, so it outlives a caller that drops it before the
  // work is done.
  detail::BundleWorker::Run([request, path, offset] {
    // Progress is handed to the main thread in order; the last post completes the request.
    auto parsed = std::make_shared<Parsed>(ReadBundle(path, offset, [&request](float p) {
      MainThread::Post([request, p] {
        // Scaled so that a fully read file shows 0.99: the bundle has still to be checked and
        // built before Finish completes the request.
        if (!request->isDone()) request->Report(p * 0.99f);
      });
    }));
    MainThread::Post([request, parsed, path, offset] {
      auto bundle = FromParsed(std::move(*parsed), Label(path, offset));
      if (bundle) bundle->SetName(path.substr(path.find_last_of('/') + 1));
      request->Finish(std::move(bundle));
    });
  });
  return request;
}

bool AssetBundle::Contains(std::string_view name) const {
  return !byName_.Find(name).empty();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& e : entries_) {
    // Assets of different types may share a name, so it is listed once, at its first place in the
    // index.
    if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
  }
  return names;
}

std::optional<std::string> AssetBundle::LoadBytes(std::string_view name) const {
  const std::span<const uint32_t> rows = byName_.Find(name);
  if (rows.empty()) return std::nullopt;
  // With several assets of one name the first in file order wins, whatever its type. The bytes are
  // copied, so the result stays valid after Unload.
  const BundleEntry& e = entries_[rows.front()];
  return std::optional<std::string>(std::in_place, image_.data() + dataStart_ + e.offset, e.size);
}

namespace {

// Tells whether an asset stored as `type` can be loaded as `kind`. The local enum repeats
// AssetBundle's private Kind, which arrives here as an int, so both lists must keep the same
// order.
bool Accepts(AssetType type, int kind) {
  enum { Natural, Text, Json, Texture, Sprite, Audio, Template, Scene, Manifest };
  switch (kind) {
    case Natural:
      return true;
    case Text:
      return type == AssetType::Text || type == AssetType::Json || type == AssetType::Bytes ||
             type == AssetType::AnimatorController || type == AssetType::AnimationClip ||
             type == AssetType::SkeletonData;
    case Json:
      return type == AssetType::Json || type == AssetType::Text || type == AssetType::AnimatorController ||
             type == AssetType::AnimationClip || type == AssetType::SkeletonData;
    case Texture:
    case Sprite:
      return type == AssetType::Texture;
    case Audio:
      return type == AssetType::Audio;
    case Template:
      return type == AssetType::ObjectTemplate;
    case Scene:
      return type == AssetType::Scene;
    case Manifest:
      return type == AssetType::Manifest;
  }
  return false;
}

}  // namespace

// Takes the first row of that name whose stored type suits `kind`. If a text and a texture are
// both called "logo", a texture load skips the text row. No suitable row gives null without a log.
std::shared_ptr<Object> AssetBundle::Load(const std::string& name, Kind kind) {
  SHELL_ASSERT_MAIN_THREAD();
  if (IsDestroyed()) {
    Debug::LogErrorf("cannot load '{}' from bundle '{}': the bundle has been unloaded", NameForLog(name),
                     NameForLog(this->name()));
    return nullptr;
  }
  for (const size_t index : byName_.Find(name)) {
    const auto& entry = entries_[index];
    if (!Accepts(entry.type, static_cast<int>(kind))) continue;
    // Natural is replaced by a concrete kind before the cache key is made, so an untyped load and
    // a typed load of a text asset give the same object.
    if (kind == Kind::Natural) {
      // Types read by a higher layer load as what their reader makes, or as their JSON without one.
      if (AssetReaders::Find(entry.type, typeid(Object))) return Read(index, typeid(Object));
      switch (entry.type) {
        case AssetType::Text:
        case AssetType::Bytes:
          kind = Kind::Text;
          break;
        case AssetType::Json:
          kind = Kind::Json;
          break;
        case AssetType::Texture:
          kind = Kind::Texture;
          break;
        case AssetType::Audio:
          kind = Kind::Audio;
          break;
        case AssetType::ObjectTemplate:
          kind = Kind::Template;
          break;
        case AssetType::Scene:
          kind = Kind::Scene;
          break;
        case AssetType::Manifest:
          kind = Kind::Manifest;
          break;
        case AssetType::AnimatorController:
        case AssetType::AnimationClip:
        case AssetType::SkeletonData:
          kind = Kind::Json;
          break;
      }
    }
    // The kind is part of the key because one row can yield several objects, for example a
    // Texture2D and the Sprite made from it.
    auto key = std::make_pair(index, kind);
    if (auto cached = loaded_.find(key); cached != loaded_.end()) return cached->second;
    auto object = Make(entry, kind);
    // Failures are not cached, so loading a damaged asset again decodes and logs again. Later rows
    // of the same name are not tried.
    if (object) loaded_[key] = object;
    return object;
  }
  return nullptr;
}

std::shared_ptr<Object> AssetBundle::Make(const BundleEntry& entry, Kind kind) {
  // A view into image_, not a copy. Kinds that keep the raw bytes copy them into a string, as the
  // image is released by Unload.
  std::string_view bytes = std::string_view(image_).substr(dataStart_ + entry.offset, entry.size);
  std::string error;
  std::shared_ptr<Object> object;
  auto parseJson = [&]() -> std::optional<nlohmann::ordered_json> {
    // Parsing with exceptions turned off gives a discarded value for bad input, which becomes the
    // error text logged below.
    auto doc = nlohmann::ordered_json::parse(bytes, nullptr, false);
    if (doc.is_discarded()) {
      error = "not valid JSON";
      return std::nullopt;
    }
    return doc;
  };
  switch (kind) {
    case Kind::Natural:
    case Kind::Text:
      object = std::make_shared<TextAsset>(entry.name, std::string(bytes));
      break;
    case Kind::Json:
      if (auto doc = parseJson()) object = std::make_shared<JsonAsset>(entry.name, std::move(*doc));
      break;
    case Kind::Texture:
      object = Texture2D::Decode(entry.name, bytes, &error);
      break;
    case Kind::Sprite:
      // Goes back through Load, so the sprite uses the cached texture that a Texture2D load of
      // this name returns, and the image is decoded once.
      if (auto texture = Load(entry.name, Kind::Texture)) {
        object = Sprite::Whole(std::static_pointer_cast<Texture2D>(texture));
      } else {
        return nullptr;  // the texture load has logged why
      }
      break;
    case Kind::Audio:
      object = AudioClip::Decode(entry.name, std::string(bytes), &error);
      break;
    case Kind::Template:
      if (auto doc = parseJson()) object = std::make_shared<ObjectTemplate>(std::move(*doc));
      break;
    case Kind::Scene:
      if (auto doc = parseJson()) object = std::make_shared<SceneAsset>(std::move(*doc));
      break;
    case Kind::Manifest:
      object = AssetBundleManifest::FromJson(bytes, &error);
      break;
  }
  if (!object) {
    Debug::LogErrorf("asset '{}' of bundle '{}' is damaged: {}", NameForLog(entry.name), NameForLog(name()),
                     error);
    return nullptr;
  }
  object->SetName(entry.name);
  return object;
}

// Looks for the first row whose stored type has a reader producing `type`. A name that exists
// without such a reader gives null and no log.
std::shared_ptr<Object> AssetBundle::LoadRead(const std::string& name, std::type_index type) {
  SHELL_ASSERT_MAIN_THREAD();
  if (IsDestroyed()) {
    Debug::LogErrorf("cannot load '{}' from bundle '{}': the bundle has been unloaded", name, this->name());
    return nullptr;
  }
  for (const size_t index : byName_.Find(name)) {
    if (AssetReaders::Find(entries_[index].type, type)) return Read(index, type);
  }
  return nullptr;
}

// Both callers have just found a reader for this row and type, so the pointer is dereferenced
// without a test.
std::shared_ptr<Object> AssetBundle::Read(size_t index, std::type_index type) {
  const BundleEntry& entry = entries_[index];
  const AssetReaders::Read* reader = AssetReaders::Find(entry.type, type);
  auto key = std::make_pair(index, static_cast<const void*>(reader));
  if (auto cached = read_.find(key); cached != read_.end()) return cached->second;
  std::string error;
  std::shared_ptr<Object> object =
      (*reader)(entry.name, std::string_view(image_).substr(dataStart_ + entry.offset, entry.size), &error);
  if (!object) {
    Debug::LogErrorf("asset '{}' of bundle '{}' is damaged: {}", entry.name, name(), error);
    return nullptr;
  }
  // A name the reader chose is kept, whereas Make overwrites the name with the entry's.
  if (object->name().empty()) object->SetName(entry.name);
  read_[key] = object;
  return object;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  SHELL_ASSERT_MAIN_THREAD();
  if (unloadAllLoadedObjects) {
    // Marking must come before the maps are cleared, as they are the bundle's only record of what
    // it loaded. Callers' own pointers keep the objects in memory, but marked as destroyed.
    for (auto& [key, object] : loaded_)
      ObjectLifetime::MarkDestroyed(*object);
    for (auto& [key, object] : read_)
      ObjectLifetime::MarkDestroyed(*object);
  }
  loaded_.clear();
  read_.clear();
  byName_.Clear();
  entries_.clear();
  image_.clear();
  // clear() alone keeps the string's capacity; this asks for the memory to be given back.
  image_.shrink_to_fit();
  MarkDestroyed();
}

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& name) {
  return Load(name, Kind::Natural);
}

// Each pair must name the class that Make builds for that kind, since the cast is unchecked. Types
// not listed here use the header's general template, which goes through the readers.
#define SHELL_TYPED_LOAD(T, K)                                            \
  template <>                                                             \
  std::shared_ptr<T> AssetBundle::LoadAsset<T>(const std::string& name) { \
    return std::static_pointer_cast<T>(Load(name, Kind::K));              \
  }
SHELL_TYPED_LOAD(TextAsset, Text)
SHELL_TYPED_LOAD(JsonAsset, Json)
SHELL_TYPED_LOAD(Texture2D, Texture)
SHELL_TYPED_LOAD(Sprite, Sprite)
SHELL_TYPED_LOAD(AudioClip, Audio)
SHELL_TYPED_LOAD(ObjectTemplate, Template)
SHELL_TYPED_LOAD(SceneAsset, Scene)
SHELL_TYPED_LOAD(AssetBundleManifest, Manifest)
SHELL_TYPED_LOAD(Object, Natural)
#undef SHELL_TYPED_LOAD

}  // namespace engine
