// The plain list: one item view per element of the bound list, made from the `Item` template under
// the adapter and kept for the adapter's life. Item i is bound to element i + 1 once, when it is
// made; a shorter list only hides the items past its end. With a `Delay`, the first non-empty list
// after start (or after the adapter was disabled), or every list with `AlawaysDelay`, is revealed one
// item after another, item i after Delay x i seconds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/lists/ListContextRef.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Routine.h"

class ListAdapter : public Morvel::AdapterBase, public Morvel::DataConsumerT<std::vector<int>> {
 public:
  static constexpr const char* TYPE_NAME = "ListAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::ObjectTemplate> Item;
  // The view-model whose context the items are attached to.
  std::string luaVM;
  // Show and hide existing items to match the list's length.
  bool AutoActive = true;
  // Whether new items start active.
  bool InitActive = true;
  // Scroll back to the top (anchored y 0) on every list.
  bool SetTop = false;
  float Delay = 0;
  bool AlawaysDelay = false;

  // Only the length of the list counts.
  void SetValue(std::vector<int> value) override;
  // The pending length, -1 once it has been shown.
  int pendingCount() const { return _value; }
  const std::shared_ptr<Morvel::Context>& context() const { return context_.context(); }

  // Puts a new item at sibling position `index` under the adapter.
  virtual void SetLayOut(const std::shared_ptr<engine::GameObject>& item, int index);

  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show();
  void MakeItem(int index);
  void Later(double seconds, std::function<void()> action);
  void CancelPending();

  Morvel::ListContextRef context_;
  bool noStart = true;
  bool showDelay = true;
  int _value = -1;
  std::vector<std::shared_ptr<engine::Coroutine>> pending_;
};
