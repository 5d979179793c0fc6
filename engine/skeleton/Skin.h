// A named set of attachments, each under a slot index and an attachment name. Copying from another skin
// shares the attachment objects, so dressing many skeletons alike costs no copies of pictures or meshes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Skin {
 public:
  struct Entry {
    int slotIndex;
    std::string name;
    std::shared_ptr<Attachment> attachment;
  };

  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  // Replaces what the skin held under that key; a null attachment removes the key.
  void SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment);
  Attachment* GetAttachment(int slotIndex, const std::string& name) const;
  std::shared_ptr<Attachment> GetShared(int slotIndex, const std::string& name) const;
  void RemoveAttachment(int slotIndex, const std::string& name);
  // Adds every attachment of `other`, sharing the objects; keys both skins have take other's attachment.
  void CopySkin(const Skin& other);
  void Clear() { attachments_.clear(); }
  // In slot order, then by name.
  std::vector<Entry> Attachments() const;
  std::size_t Size() const { return attachments_.size(); }

 private:
  // Slot, then name, as pairs order; a look-up by a borrowed name makes no key of its own.
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.first != b.first) return a.first < b.first;
      return std::string_view(a.second) < std::string_view(b.second);
    }
  };
  using Key = std::pair<int, std::string_view>;

  std::string name_;
  std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>, KeyLess> attachments_;
};

}  // namespace engine::skeleton
