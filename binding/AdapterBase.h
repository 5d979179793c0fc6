// The compiled half of an adapter: a component on a view's scene object that carries one widget
// property or event between the widget and the view-model at its bind path. The binding module
// finds adapters by the role markers below and drives them through the members named Value,
// OnValueChange and OnAction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace Morvel {

// Role markers: collection tests only these.
class DataConsumer {
 public:
  virtual ~DataConsumer() = default;
};
class DataProducer {
 public:
  virtual ~DataProducer() = default;
};
class EventEmitter {
 public:
  virtual ~EventEmitter() = default;
};

// Shows the values it is given (`Value`, write only).
template <typename T>
class DataConsumerT : public DataConsumer {
 public:
  virtual void SetValue(T value) = 0;
};

// Reports the user's changes through `OnValueChange`.
template <typename T>
class DataProducerT : public DataProducer {
 public:
  virtual const std::function<void(T)>& OnValueChange() const = 0;
  virtual void SetOnValueChange(std::function<void(T)> callback) = 0;
};

// Raises its event through `OnAction`.
template <typename T>
class EventEmitterT : public EventEmitter {
 public:
  virtual const std::function<void(T)>& OnAction() const = 0;
  virtual void SetOnAction(std::function<void(T)> callback) = 0;
};

class AdapterBase : public engine::Behaviour {
 public:
  // Bind path in the view-model ("name", or "items[3].name" inside a list item).
  std::string BindTo;
  // Keeps the path inside list items (binds to the view-model root, not to the item).
  bool NotSub = false;
  // The path as authored; remembered the first time the path is rewritten.
  std::string SrcBind;
  // The bind path of the list whose item this adapter belongs to.
  std::string parentBindTo;

  // Makes this adapter part of the list item at `listBindTo`: BindTo becomes "listBindTo.SrcBind".
  virtual void UpdateBindTo(const std::string& listBindTo, int index);

  void Transfer(engine::Fields& fields) override;
};

// An adapter that drives one widget (or scene object) of type T, its `Target`.
template <typename T>
class AdapterBaseT : public AdapterBase {
 public:
  std::shared_ptr<T> Target;

  void Transfer(engine::Fields& fields) override {
    AdapterBase::Transfer(fields);
    fields("Target", Target);
  }

 protected:
  // An unset Target is the T on the adapter's own object (scene-object targets must be set).
  void Awake() override {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      if (engine::IsNull(Target)) Target = GetComponent<T>();
    }
  }
};

// A free adapter made by a view binding or a script; never on a scene object, never collected.
class RawAdapterBase : public engine::Component {
 public:
  std::string BindTo;
  std::string TypeName() const override { return "RawAdapterBase"; }
};

}  // namespace Morvel
