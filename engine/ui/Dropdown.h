// A drop-down: a caption that shows the chosen option (text and image) and a list to choose from.
// The list is the `template` object, a child kept inactive: Show switches it on and fills it with a
// copy of its item per option, one below the other, in front of everything on a sorting canvas of
// its own, with a blocker behind it that closes the list when the pointer lands anywhere else. The
// item is the object with a DropdownItem in the template or, without one, the nearest object from
// `itemText` up whose graphic takes hits. Choosing an item sets the value and closes the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Image;
class RectTransform;
class Sprite;
class Text;
class Dropdown;

// One row of a shown list; it reports a choice to its drop-down.
class DropdownItem : public Selectable,
                     public IPointerClickHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  int index() const { return index_; }
  std::shared_ptr<Dropdown> dropdown() const { return dropdown_.lock(); }
  // Whether this row is the drop-down's value.
  bool isCurrent() const { return current_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override;

 private:
  friend class Dropdown;
  void Choose();
  int index_ = -1;
  bool current_ = false;
  std::weak_ptr<Dropdown> dropdown_;
};

class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };
  using DropdownEvent = UIEvent<int>;

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<OptionData>& options);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<std::shared_ptr<Sprite>>& images);
  void ClearOptions();

  // The chosen option's index, kept within the options (0 without options).
  int value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  std::shared_ptr<RectTransform> templateRect() const { return template_.lock(); }
  void SetTemplate(const std::shared_ptr<RectTransform>& rect) { template_ = rect; }
  std::shared_ptr<Text> captionText() const { return captionText_.lock(); }
  void SetCaptionText(const std::shared_ptr<Text>& text);
  std::shared_ptr<Image> captionImage() const { return captionImage_.lock(); }
  void SetCaptionImage(const std::shared_ptr<Image>& image);
  std::shared_ptr<Text> itemText() const { return itemText_.lock(); }
  void SetItemText(const std::shared_ptr<Text>& text) { itemText_ = text; }
  std::shared_ptr<Image> itemImage() const { return itemImage_.lock(); }
  void SetItemImage(const std::shared_ptr<Image>& image) { itemImage_ = image; }

  void Show();
  void Hide();
  bool IsExpanded() const { return expanded_; }
  // The rows of the shown list, in option order (empty while hidden).
  std::vector<std::shared_ptr<DropdownItem>> items() const;

  DropdownEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override;

  void Transfer(Fields& fields) override;

  // The sorting order of a shown list; the blocker sits just behind it.
  static constexpr int LIST_SORTING_ORDER = 30000;

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class DropdownItem;
  void OnSelectItem(int index);
  std::shared_ptr<DropdownItem> FindItemTemplate();
  std::shared_ptr<GameObject> Blocker();

  std::vector<OptionData> options_;
  int value_ = 0;
  std::weak_ptr<RectTransform> template_;
  std::weak_ptr<Text> captionText_;
  std::weak_ptr<Image> captionImage_;
  std::weak_ptr<Text> itemText_;
  std::weak_ptr<Image> itemImage_;
  std::weak_ptr<GameObject> blocker_;
  std::vector<std::weak_ptr<DropdownItem>> items_;
  bool expanded_ = false;
  DropdownEvent onValueChanged_;
};

}  // namespace engine
