// The two screens that show progress on the way to the game: `PreLoader` opens every packaged bundle
// ahead of time and then loads the main scene; `MyLoading`, in the main scene, creates the binding
// contexts of the first view-models and loads the translation tables before it reveals the login view.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
class Scrollbar;
class Text;
}  // namespace engine

class PreLoader : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::Scrollbar> sb;
  int totalNum = 0;
  int num = 0;
  std::map<std::string, float> progress;

  std::string TypeName() const override { return "PreLoader"; }
  void Transfer(engine::Fields& fields) override;

  // Opens every bundle of the package manifest in parallel; "Main" loads when the last one is done.
  void Load();
  void OnUpdate(const std::string& key, float pro);
  void OnFinish();

 private:
  void Finish();
};

class MyLoading : public engine::Behaviour {
 public:
  std::shared_ptr<engine::GameObject> Login;
  std::shared_ptr<engine::Text> Progress;
  std::shared_ptr<engine::Scrollbar> Scrollbar;
  std::vector<std::string> VMS;
  std::vector<std::string> I18nContents;
  std::vector<std::shared_ptr<engine::Image>> Imgs;
  bool loadingFalg = true;
  int len = 0;
  int index = 0;

  std::string TypeName() const override { return "MyLoading"; }
  void Transfer(engine::Fields& fields) override;
  void Start() override;
  // Hides the loading screen and shows the login view.
  void HandleEnd();

 private:
  engine::Routine LoadViewModels();
  engine::Routine LoadTables();
  void Step();
};

// Registers both component types by name for scenes.
void RegisterLoadingScreens();
