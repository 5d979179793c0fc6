// Writer of bundle files.
#include "engine/bundle/AssetBundleWriter.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

// Collects named assets and writes them as one bundle image, optionally behind filler bytes. Add
// checks each name and appends to two parallel lists, entries_ and data_, whose positions must
// match because Build passes them together to the format code. The same name may be used again for
// another type, but not for the same one.
void AssetBundleWriter::Add(std::string name, AssetType type, std::string bytes) {
  if (name.empty() || name.size() > BundleFormat::MAX_NAME_LENGTH || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    throw std::invalid_argument(fmt::format("asset name '{}' is not valid: use 1 to {} bytes without '/'",
                                            name, BundleFormat::MAX_NAME_LENGTH));
  }
  for (const auto& e : entries_) {
    if (e.type == type && e.name == name) {
      throw std::invalid_argument(
          fmt::format("two {} assets are named '{}' in one bundle; rename one", AssetTypeName(type), name));
    }
  }
  BundleEntry entry;
  entry.name = std::move(name);
  entry.type = type;
  entries_.push_back(std::move(entry));
  data_.push_back(std::move(bytes));
}

std::string AssetBundleWriter::Build() const {
  // Views avoid copying the asset bytes; they are needed only during this call.
  std::vector<std::string_view> views(data_.begin(), data_.end());
  return BundleFormat::Serialize(entries_, views);
}

void AssetBundleWriter::WriteFile(const std::string& path, uint64_t fillerBytes) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write bundle file '" + path + "'");
  // Readers must pass this same count as their offset to find the header.
  std::string filler(fillerBytes, '\0');
  out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
  std::string image = Build();
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  // Closing flushes the buffered bytes, so the check below also catches a write that fails only
  // now, such as on a full disk.
  out.close();
  if (!out) throw std::runtime_error("cannot write bundle file '" + path + "'");
}

}  // namespace engine
