// Shows a bound sub-view. Without a template it switches its target object; with one it makes the
// sub-view from the template the first time it is to be shown (never before the adapter starts),
// binds it to the view-model under `luaVM` at `ItemBind`, and from then on only shows and hides it.
#pragma once

#include <memory>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/Context.h"
#include "engine/core/DocumentAsset.h"

namespace Morvel {

class ObjAdapter : public AdapterBaseT<engine::GameObject>, public DataConsumerT<bool> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.ObjAdapter";

  std::shared_ptr<engine::ObjectTemplate> Item;
  // Shows on false instead of true.
  bool Opposite = false;
  // Where the sub-view's adapters bind, as a path prefix; empty leaves their paths as authored.
  std::string ItemBind;
  // The view-model the sub-view binds to; empty leaves the sub-view unbound.
  std::string luaVM;

  void SetValue(bool v) override;
  // Inside a list item: BindTo and ItemBind move under the item's path, from the authored paths
  // every time (ItemBind becomes the item's path itself when it was authored empty).
  void UpdateBindTo(const std::string& listBindTo, int index) override;
  void Transfer(engine::Fields& fields) override;

  // The sub-view, once made.
  const std::shared_ptr<engine::GameObject>& item() const { return _item; }
  const std::shared_ptr<Context>& context() const { return context_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void MakeItem();

  std::shared_ptr<engine::GameObject> _item;
  std::shared_ptr<Context> context_;
  bool noStart = true;
  bool _value = false;
  std::string _ItemBind;
  std::string _BindTo;
  bool setFlag = false;
};

}  // namespace Morvel
