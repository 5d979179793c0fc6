// ListTemplate: the template's measurements and adapter records, and item rebinding by them.
#include "binding/lists/ListTemplate.h"

#include <algorithm>

#include "binding/AdapterBase.h"
#include "binding/BindPath.h"
#include "binding/lists/ListItemData.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"

namespace Morvel {

ListTemplate ListTemplate::Read(const engine::ObjectTemplate& itemTemplate,
                                const std::shared_ptr<engine::Transform>& scratch) {
  ListTemplate out;
  // Set before the copy is built, so a template that fails to build still counts as read, with a
  // zero cell size and no records. LoopListAdapterV2::Show compares this address to decide whether
  // to read again.
  out.source = &itemTemplate;
  auto copy = engine::Instantiate(itemTemplate, scratch);
  if (!copy) return out;
  if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(copy->transform())) {
    out.cellSize = rect->sizeDelta();
  }
  out.localScale = copy->transform()->localScale();
  for (const auto& adapter : copy->GetComponentsInChildren<AdapterBase>(true)) {
    Record record;
    if (auto data = std::dynamic_pointer_cast<ListItemData>(adapter)) {
      record.itemData = true;
      const auto& entries = data->ItemData();
      for (size_t i = 0; i < entries.size(); ++i) {
        // Entries {"buy", "i"} give position 1. Positions have to be noted from the template,
        // because the first Rebind overwrites the "i" with a number and it could not be found
        // again.
        if (entries[i] == "i") record.itemPositions.push_back(static_cast<int>(i));
      }
    } else {
      record.bindTo = adapter->BindTo;
    }
    out.records.push_back(std::move(record));
  }
  engine::GameObject::Destroy(copy);
  return out;
}

void ListTemplate::Rebind(const std::shared_ptr<engine::GameObject>& item, const std::string& listBindTo,
                          int number) const {
  const auto adapters = item->GetComponentsInChildren<AdapterBase>(true);
  const std::string itemPath = ElementPath(listBindTo, number);
  // Adapters and records are paired by order alone, so adding or removing adapters in an item
  // shifts the pairs. The smaller count keeps the loop inside both lists.
  const size_t count = std::min(adapters.size(), records.size());
  for (size_t k = 0; k < count; ++k) {
    const Record& record = records[k];
    const auto& adapter = adapters[k];
    if (record.itemData) {
      if (auto data = std::dynamic_pointer_cast<ListItemData>(adapter)) {
        auto& entries = data->ItemData();
        for (int position : record.itemPositions) {
          // For item 4 the entries {"buy", "i"} become {"buy", "4"}; the adapter's own path is
          // left as it is.
          if (position < static_cast<int>(entries.size())) entries[position] = std::to_string(number);
        }
      }
    } else if (!adapter->NotSub) {
      // Only adapters without NotSub are moved to the item's path; the others keep the path they
      // have.
      adapter->UpdateBindTo(itemPath, number);
    }
  }
}

}  // namespace Morvel
