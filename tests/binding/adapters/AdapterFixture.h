// A UI engine with every widget kind the adapters drive registered by name, scene documents loaded
// from JSON text, and the errors the adapters log collected.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "binding/adapters/AdapterComponents.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/media/MediaComponents.h"
#include "engine/ui/ControlComponents.h"
#include "engine/ui/FormComponents.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "widgets/ButtonComponents.h"
#include "widgets/I18nText.h"
#include "widgets/MyGradient.h"

class AdapterTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::MainThread::Adopt();
    engine::RegisterTextComponents();
    engine::RegisterControlComponents();
    engine::RegisterFormComponents();
    engine::RegisterMediaComponents();
    I18nText::RegisterType();
    MyUtils::MyGradient::RegisterType();
    RegisterButtonComponents();
    Morvel::RegisterAdapterComponents();
    engine::Debug::SetTerminalSink(false);
    previousLog_ =
        engine::Debug::SetLogCallback([this](const std::string& m, const std::string&, engine::LogType t) {
          if (t == engine::LogType::Error) errors.push_back(m);
          if (t == engine::LogType::Log) logs.push_back(m);
        });
  }
  void TearDown() override {
    // Bundles an adapter tried to open stay recorded (as absent ones too) until reset.
    MyUtils::AssetManager::ResetForTests();
    engine::Debug::SetLogCallback(previousLog_);
    engine::Debug::SetTerminalSink(true);
    UiTest::TearDown();
  }

  // The first root of a scene document loaded as the only scene, after one frame (so every
  // adapter has started).
  std::shared_ptr<engine::GameObject> LoadView(const std::string& document) {
    auto scene = engine::SceneManager::LoadSceneFromAsset(
        engine::SceneAsset(nlohmann::ordered_json::parse(document)), "View", engine::LoadSceneMode::Single);
    Frame();
    return scene.GetRootGameObjects().front();
  }
  static std::shared_ptr<engine::GameObject> Child(const std::shared_ptr<engine::GameObject>& root,
                                                   const std::string& path) {
    auto t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

  std::vector<std::string> errors;
  std::vector<std::string> logs;

 private:
  engine::Debug::Callback previousLog_;
};
