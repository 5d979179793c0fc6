// The table of installed asset readers.
#include "engine/bundle/AssetReaders.h"

#include <deque>

namespace engine {

namespace {
struct Entry {
  AssetType stored;
  std::type_index result;
  AssetReaders::Read read;
};
// A deque: readers are found by address, which must stay put as more are installed.
std::deque<Entry>& Table() {
  static auto* table = new std::deque<Entry>();
  return *table;
}
}  // namespace

void AssetReaders::Install(AssetType stored, std::type_index result, Read read) {
  for (Entry& e : Table()) {
    if (e.stored == stored && e.result == result) {
      e.read = std::move(read);
      return;
    }
  }
  Table().push_back({stored, result, std::move(read)});
}

const AssetReaders::Read* AssetReaders::Find(AssetType stored, std::type_index result) {
  const bool any = result == std::type_index(typeid(Object));
  for (const Entry& e : Table()) {
    if (e.stored == stored && (any || e.result == result)) return &e.read;
  }
  return nullptr;
}

}  // namespace engine
