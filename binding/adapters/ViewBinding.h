// A view that lists its bindings instead of carrying adapters: each listed widget gets a raw
// adapter (texts, input fields, drop-downs), sorted into the same three role lists as collection
// gives, once for the life of the component.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Morvel::WexelAdapter {

enum class ComponentType : int32_t {
  Text = 0,
  InputField = 1,
  Button = 2,
  Dropdown = 3,
};

// One listed binding; only Component and BindTo are read here, Type and MultiFields are authored
// notes for the view's designer.
struct Binding {
  ComponentType Type = ComponentType::Text;
  std::shared_ptr<engine::Component> Component;
  std::string BindTo;
  bool MultiFields = false;
};

class ViewBinding : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.WexelAdapter.ViewBinding";
  // The short name scripts and the binding module look view bindings up by.
  static constexpr const char* SHORT_NAME = "ViewBinding";
  static constexpr const char* NO_ADAPTER = "no adatper for ";
  std::string TypeName() const override { return TYPE_NAME; }

  using Adapters = std::vector<std::shared_ptr<engine::Component>>;

  std::vector<Binding> Bindings;

  // [0] consumers, [1] producers, [2] emitters of the raw adapters of Bindings, made on the first
  // call and kept. No bindings give no lists at all. A binding of a widget without a raw adapter
  // fails the whole call (engine::InvalidOperationException "no adatper for <component>") and
  // nothing is kept.
  const std::vector<Adapters>& GetAdapters();

  // The raw adapter of `component`, or null when its kind has none.
  static std::shared_ptr<engine::Component> createAdapter(const std::shared_ptr<engine::Component>& component,
                                                          const std::string& bindTo);

  void Transfer(engine::Fields& fields) override;

 private:
  std::optional<std::vector<Adapters>> adapters_;
};

}  // namespace Morvel::WexelAdapter
