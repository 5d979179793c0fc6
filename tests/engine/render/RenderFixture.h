// A fresh engine with a small screen and a renderer over it, and synthetic textures for scenes.
#pragma once

#include <memory>

#include "engine/bundle/Texture2D.h"
#include "engine/render/FrameRenderer.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

class RenderTest : public UiTest {
 protected:
  static constexpr int WIDTH = 160;
  static constexpr int HEIGHT = 120;

  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterTextComponents();
    engine::GlyphAtlas::Shared().Reset();
    renderer.reset();  // cases that set up again start from one context
    renderer =
        std::make_unique<engine::FrameRenderer>(WIDTH, HEIGHT, SHELL_SOURCE_DIR "/engine/render/shaders");
  }
  void TearDown() override {
    renderer.reset();
    UiTest::TearDown();
  }

  // A frame (layout and meshes), then the renderer's pass over it.
  engine::RgbaImage Draw() {
    Frame();
    renderer->RenderFrame();
    return renderer->ReadPixels();
  }

  static engine::Color32 At(const engine::RgbaImage& image, int x, int yFromBottom) {
    size_t i = (static_cast<size_t>(image.height - 1 - yFromBottom) * image.width + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
  }

  // A texture of `w` x `h` texels whose left half is `left` and right half `right`, rows from the top.
  static std::shared_ptr<engine::Texture2D> TwoTone(int w, int h, engine::Color32 left,
                                                    engine::Color32 right) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        engine::Color32 c = x < w / 2 ? left : right;
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    }
    return std::make_shared<engine::Texture2D>("two-tone", w, h, std::move(px));
  }

  std::unique_ptr<engine::FrameRenderer> renderer;
};

// Tests that read pixels say why they cannot run here.
#define SKIP_WITHOUT_GL()                                                              \
  do {                                                                                 \
    if (auto why = engine::FrameRenderer::HeadlessUnavailable()) GTEST_SKIP() << *why; \
  } while (false)
