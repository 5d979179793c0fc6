// A loaded scene as scripts see it: a small handle (copyable, compares by identity) over the scene's
// root objects. SceneManager loads and unloads them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
struct SceneData {
  std::string name;
  std::string path;
  int handle = 0;
  bool loaded = true;
  std::vector<std::shared_ptr<GameObject>> roots;
};
}  // namespace detail

class Scene {
 public:
  Scene() = default;
  explicit Scene(std::shared_ptr<detail::SceneData> data) : data_(std::move(data)) {}

  // False for the empty handle and for an unloaded scene.
  bool IsValid() const { return data_ && data_->loaded; }
  bool isLoaded() const { return IsValid(); }
  std::string name() const { return data_ ? data_->name : std::string(); }
  std::string path() const { return data_ ? data_->path : std::string(); }
  int handle() const { return data_ ? data_->handle : 0; }
  int rootCount() const;
  // The live root objects, in order.
  std::vector<std::shared_ptr<GameObject>> GetRootGameObjects() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.data_ == b.data_; }
  const std::shared_ptr<detail::SceneData>& data() const { return data_; }

 private:
  std::shared_ptr<detail::SceneData> data_;
};

}  // namespace engine
