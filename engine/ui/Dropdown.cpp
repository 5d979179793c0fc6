// Dropdown and DropdownItem: options, the caption, and the list shown from the template.
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Child indices leading from `from` down to `to` (empty when `to` is not below it).
std::vector<int> PathTo(const Transform& from, const std::shared_ptr<Transform>& to) {
  // Climbs from `to`, noting each sibling index, then reverses the list. If `to` is child 2 of
  // child 0 of `from`, the climb collects 2, 0 and the result is 0, 2. Reaching a root before
  // `from` gives an empty path, and so does `to` being `from` itself, so callers must tell these
  // two apart.
  std::vector<int> path;
  for (auto t = to; t && t.get() != &from; t = t->parent()) {
    if (!t->parent()) return {};
    path.push_back(t->GetSiblingIndex());
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Walks a path made by PathTo down another tree. An empty path returns the starting transform, and
// an index past the last child returns null.
std::shared_ptr<Transform> Follow(std::shared_ptr<Transform> from, const std::vector<int>& path) {
  for (int index : path) {
    if (!from || index >= from->childCount()) return nullptr;
    from = from->GetChild(index);
  }
  return from;
}

// Finds in a copied row the component that matches one in the prototype, by child position, so it
// has to run while both trees still have the same child order. The IsChildOf test is needed
// because an original outside the prototype would give an empty path and resolve to the copy's
// root.
template <typename T>
std::shared_ptr<T> Counterpart(const std::shared_ptr<T>& original, const Transform& prototype,
                               const std::shared_ptr<Transform>& copy) {
  if (IsNull(original) || !original->transform()->IsChildOf(prototype)) return nullptr;
  auto t = Follow(copy, PathTo(prototype, original->transform()));
  return t ? t->gameObject()->template GetComponent<T>() : nullptr;
}

// A canvas of its own puts an object in front of (or behind) the rest of its canvas.
void SortAbove(GameObject& object, int order) {
  // Existing components are reused, so showing the same list repeatedly does not pile up canvases
  // or raycasters.
  auto canvas = object.GetComponent<Canvas>();
  if (!canvas) canvas = object.AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(order);
  if (!object.GetComponent<GraphicRaycaster>()) object.AddComponent<GraphicRaycaster>();
}

}  // namespace

// ---- DropdownItem -----------------------------------------------------------------------------

void DropdownItem::Choose() {
  // Shared by click and submit. A row that is not interactable ignores both and leaves the list
  // open; a row whose drop-down is gone does nothing.
  if (!IsInteractable()) return;
  if (auto owner = dropdown()) owner->OnSelectItem(index_);
}

void DropdownItem::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left) Choose();
}

void DropdownItem::OnSubmit(BaseEventData&) {
  Choose();
}

// While the list is open the selection sits on a row, so the cancel key arrives here and has to be
// passed on. The value stays as it was.
void DropdownItem::OnCancel(BaseEventData&) {
  if (auto owner = dropdown()) owner->Hide();
}

// ---- options and value ------------------------------------------------------------------------

void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs low <=
  // high. With 3 options a value of 5 becomes 2. No event is raised for such a correction.
  value_ = std::clamp(value_, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  RefreshShownValue();
}

// Appending cannot push the value out of range, so no clamp is needed; the refresh matters when
// the list was empty, as option 0 now becomes the caption.
void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& text : texts)
    options_.push_back({text, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::shared_ptr<Sprite>>& images) {
  for (const auto& image : images)
    options_.push_back({"", image});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = std::clamp(value, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  RefreshShownValue();
}

// Compares after clamping: with 3 options and value 2, SetValue(9) ends at 2 again and raises no
// event. Listeners run once the caption already shows the new option.
void Dropdown::SetValue(int value) {
  int before = value_;
  SetValueWithoutNotify(value);
  if (value_ != before) onValueChanged_.Invoke(value_);
}

void Dropdown::SetCaptionText(const std::shared_ptr<Text>& text) {
  captionText_ = text;
  RefreshShownValue();
}

void Dropdown::SetCaptionImage(const std::shared_ptr<Image>& image) {
  captionImage_ = image;
  RefreshShownValue();
}

// Indexes options_ without a check, so value_ must already be clamped by whoever changed either of
// them. Without options the caption is emptied and its image switched off.
void Dropdown::RefreshShownValue() {
  const OptionData* shown = options_.empty() ? nullptr : &options_[static_cast<size_t>(value_)];
  if (auto text = captionText(); !IsNull(text)) text->SetText(shown ? shown->text : "");
  if (auto image = captionImage(); !IsNull(image)) {
    image->SetSprite(shown ? shown->image : nullptr);
    image->SetEnabled(shown && !IsNull(shown->image));
  }
  // Rows of an open list follow the value as well, so isCurrent stays right when the value is set
  // from code.
  for (auto& weak : items_) {
    if (auto item = weak.lock(); !IsNull(item)) item->current_ = item->index_ == value_;
  }
}

// ---- the list ---------------------------------------------------------------------------------

std::shared_ptr<DropdownItem> Dropdown::FindItemTemplate() {
  auto list = templateRect();
  if (IsNull(list)) return nullptr;
  auto found = list->gameObject()->GetComponentsInChildren<DropdownItem>(true);
  if (!found.empty()) return found.front();
  // Without a marked item, the row is what the pointer hits: the nearest object from the item text
  // (or image) up that has a graphic taking hits, else the one holding the text.
  std::shared_ptr<Transform> holder;
  if (auto text = itemText(); !IsNull(text))
    holder = text->transform();
  else if (auto image = itemImage(); !IsNull(image))
    holder = image->transform();
  // The list's own object is refused as a row: copies are placed under the row's parent, which
  // would then lie outside the list.
  if (!holder || holder.get() == list.get() || !holder->IsChildOf(*list)) return nullptr;
  for (auto t = holder; t && t.get() != list.get(); t = t->parent()) {
    auto graphic = t->gameObject()->GetComponent<Graphic>();
    if (graphic && graphic->raycastTarget()) {
      holder = t;
      break;
    }
  }
  // The added component stays on the template, so the next call finds it in the search at the top.
  return holder->gameObject()->AddComponent<DropdownItem>();
}

// Built on first use and then reused, switched on by Show and off by Hide. It hangs under the root
// canvas, not under this drop-down, so OnDestroy has to remove it.
std::shared_ptr<GameObject> Dropdown::Blocker() {
  if (auto blocker = blocker_.lock(); !IsNull(blocker)) return blocker;
  auto canvas = GetComponentInParent<Canvas>();
  if (!canvas) return nullptr;
  auto root = canvas->rootCanvas();
  auto blocker = GameObject::CreateWithRectTransform("Blocker", root->transform());
  auto rt = std::static_pointer_cast<RectTransform>(blocker->transform());
  // Anchors in opposite corners with no size delta or offset stretch the blocker over the whole
  // root canvas.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  SortAbove(*blocker, LIST_SORTING_ORDER - 1);
  // Fully transparent, yet still a graphic for the pointer to land on.
  blocker->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0));
  // The listener holds a weak pointer, so the blocker does not keep the drop-down alive and a
  // click after its end does nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  blocker->AddComponent<Button>()->onClick().AddListener([weak] {
    if (auto self = std::static_pointer_cast<Dropdown>(weak.lock()); !IsNull(self)) self->Hide();
  });
  blocker_ = blocker;
  return blocker;
}

// Prepares the template, makes one row per option, then raises the blocker. The early returns come
// before anything is shown, so a missing template or row leaves the list closed.
void Dropdown::Show() {
  if (expanded_ || !IsInteractable()) return;
  auto list = templateRect();
  if (IsNull(list)) return;
  auto prototype = FindItemTemplate();
  if (!prototype) return;
  auto prototypeRect = std::dynamic_pointer_cast<RectTransform>(prototype->transform());
  auto content = prototype->transform()->parent();
  if (!prototypeRect || !content) return;

  // Rows of an earlier showing (or copied with this drop-down) make way for new ones.
  for (auto& sibling : std::vector(content->gameObject()->ChildObjects())) {
    auto row = sibling->GetComponent<DropdownItem>();
    if (row && row != prototype) GameObject::Destroy(sibling);
  }
  items_.clear();
  list->gameObject()->SetActive(true);
  SortAbove(*list->gameObject(), LIST_SORTING_ORDER);
  prototype->gameObject()->SetActive(false);

  auto self = std::static_pointer_cast<Dropdown>(shared_from_this());
  // Rows are stacked from the prototype's own place: with start.y 0 and height 20 they sit at 0,
  // -20 and -40.
  Vector2 start = prototypeRect->anchoredPosition();
  float height = prototypeRect->rect().height;
  for (size_t i = 0; i < options_.size(); ++i) {
    auto copy = Instantiate(prototype->gameObject(), content);
    copy->SetName("Item " + std::to_string(i) + (options_[i].text.empty() ? "" : ": " + options_[i].text));
    auto row = copy->GetComponent<DropdownItem>();
    row->index_ = static_cast<int>(i);
    row->dropdown_ = self;
    // Null when the item text is not inside the prototype; the row then keeps what it was copied
    // with.
    if (auto text = Counterpart(itemText(), *prototype->transform(), copy->transform())) {
      text->SetText(options_[i].text);
    }
    if (auto image = Counterpart(itemImage(), *prototype->transform(), copy->transform())) {
      image->SetSprite(options_[i].image);
      image->SetEnabled(!IsNull(options_[i].image));
    }
    if (auto rt = std::dynamic_pointer_cast<RectTransform>(copy->transform())) {
      rt->SetAnchoredPosition({start.x, start.y - height * static_cast<float>(i)});
    }
    // Switched on last, once the row has its index, contents and position.
    copy->SetActive(true);
    items_.push_back(row);
  }
  if (auto blocker = Blocker()) blocker->SetActive(true);
  expanded_ = true;
  // Runs after items_ is filled, so the new rows get their current mark.
  RefreshShownValue();
  // The current row takes the selection, so keys move through the list.
  if (value_ < static_cast<int>(items_.size())) {
    if (auto current = items_[static_cast<size_t>(value_)].lock()) current->Select();
  }
}

// Clearing the flag first makes a nested call return at once. The rows stay in the inactive list
// until the next Show destroys them; just the references are dropped. Selection goes back to the
// drop-down unless it is being disabled.
void Dropdown::Hide() {
  if (!expanded_) return;
  expanded_ = false;
  if (auto list = templateRect(); !IsNull(list)) list->gameObject()->SetActive(false);
  if (auto blocker = blocker_.lock(); !IsNull(blocker)) blocker->SetActive(false);
  items_.clear();
  if (isActiveAndEnabled()) Select();
}

std::vector<std::shared_ptr<DropdownItem>> Dropdown::items() const {
  std::vector<std::shared_ptr<DropdownItem>> out;
  for (auto& weak : items_) {
    if (auto item = weak.lock(); !IsNull(item)) out.push_back(std::move(item));
  }
  return out;
}

// Listeners run while the list is still open. Choosing the current option raises no event but
// still closes the list.
void Dropdown::OnSelectItem(int index) {
  SetValue(index);
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
  Show();
}

void Dropdown::OnCancel(BaseEventData&) {
  Hide();
}

void Dropdown::Start() {
  // The list stays out of sight until it is shown.
  if (auto list = templateRect(); !IsNull(list) && !expanded_) list->gameObject()->SetActive(false);
  // Transfer fills the fields without refreshing, so the caption catches up here.
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // Closes the list along with the control; the blocker is elsewhere in the hierarchy and would
  // otherwise stay active over the canvas.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnDestroy() {
  if (auto blocker = blocker_.lock(); !IsNull(blocker)) GameObject::Destroy(blocker);
}

void Dropdown::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f("template", template_);
  f("captionText", captionText_);
  f("captionImage", captionImage_);
  f("itemText", itemText_);
  f("itemImage", itemImage_);
  f("value", value_);
  // Options are objects of a text and an image; written the same way.
  auto& values = f.values();
  if (f.writing()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& option : options_) {
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      Fields inner(Fields::Mode::Write, entry, f.context());
      std::string text = option.text;
      auto image = option.image;
      inner("text", text);
      inner("image", image);
      list.push_back(std::move(entry));
    }
    values["options"] = std::move(list);
    return;
  }
  if (!f.Has("options")) return;
  if (auto it = values.find("options"); it != values.end() && it->is_array()) {
    options_.clear();
    for (auto& entry : *it) {
      // Entries that are not objects are skipped, so later options move up by one index.
      if (!entry.is_object()) continue;
      OptionData option;
      Fields inner(Fields::Mode::Read, entry, f.context());
      inner("text", option.text);
      inner("image", option.image);
      options_.push_back(std::move(option));
    }
  }
  // The value was read before the options, so it can be checked against them no earlier than here:
  // a stored 4 with 3 options becomes 2.
  value_ = std::clamp(value_, 0, std::max(0, static_cast<int>(options_.size()) - 1));
}

}  // namespace engine
