// Base of every engine object (scene objects, components, assets). Objects are held by shared
// ownership; Destroy marks them, and a destroyed object that is still referenced compares equal to
// none (IsNull) while any use of it must fail with a clear "destroyed" error, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class DestroyedObjectError : public std::runtime_error {
 public:
  explicit DestroyedObjectError(const std::string& what) : std::runtime_error(what) {}
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int64_t GetInstanceID() const { return instanceId_; }

  // The type name scripts and logs see ("GameObject", "TextAsset", ...).
  virtual std::string TypeName() const { return "Object"; }

  bool IsDestroyed() const { return destroyed_; }
  // Throws DestroyedObjectError naming the object when it has been destroyed.
  void CheckAlive() const;

 protected:
  // Subclasses mark themselves when their owner destroys them.
  void MarkDestroyed() { destroyed_ = true; }
  friend class ObjectLifetime;

 private:
  std::string name_;
  int64_t instanceId_;
  bool destroyed_ = false;
};

// Grants engine code (scene teardown, asset unload) the right to mark an object destroyed.
class ObjectLifetime {
 public:
  static void MarkDestroyed(Object& object) { object.MarkDestroyed(); }
};

// True when the reference is empty or the object has been destroyed (engine equality with nothing).
inline bool IsNull(const Object* object) {
  return object == nullptr || object->IsDestroyed();
}
template <typename T>
bool IsNull(const std::shared_ptr<T>& object) {
  return IsNull(static_cast<const Object*>(object.get()));
}

}  // namespace engine
