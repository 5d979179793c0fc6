// Skins: attachments by slot and name.
#include "engine/skeleton/Skin.h"

namespace engine::skeleton {

// Keeps a skin's attachments in one ordered map from slot index and name to a shared attachment.
// Setting null takes the removal path, so the map holds no null pointers and a null look-up result
// means the key is absent. Look-ups use find, which adds no entry.
void Skin::SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment) {
  if (!attachment) {
    RemoveAttachment(slotIndex, name);
    return;
  }
  attachments_[{slotIndex, name}] = std::move(attachment);
}

Attachment* Skin::GetAttachment(int slotIndex, const std::string& name) const {
  auto it = attachments_.find(Key(slotIndex, name));
  return it == attachments_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Attachment> Skin::GetShared(int slotIndex, const std::string& name) const {
  auto it = attachments_.find(Key(slotIndex, name));
  return it == attachments_.end() ? nullptr : it->second;
}

// Removing a key the skin lacks does nothing.
void Skin::RemoveAttachment(int slotIndex, const std::string& name) {
  if (auto it = attachments_.find(Key(slotIndex, name)); it != attachments_.end()) attachments_.erase(it);
}

// Merges: keys that only this skin has stay.
void Skin::CopySkin(const Skin& other) {
  if (&other == this) return;
  for (const auto& [key, attachment] : other.attachments_)
    attachments_[key] = attachment;
}

std::vector<Skin::Entry> Skin::Attachments() const {
  std::vector<Entry> out;
  out.reserve(attachments_.size());
  for (const auto& [key, attachment] : attachments_)
    out.push_back({key.first, key.second, attachment});
  return out;
}

}  // namespace engine::skeleton
