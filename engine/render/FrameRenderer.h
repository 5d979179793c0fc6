// The renderer of the shell: after layout, each frame's canvases, lines and GUI are collected into
// a RenderList and drawn with OpenGL ES into the frame's picture. Without a GL driver it says so
// once and keeps collecting without drawing, so a run behaves the same apart from the pixels.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"
#include "engine/render/RenderList.h"

namespace engine {

class GLContext;
class GLRenderer;

class FrameRenderer {
 public:
  // Why headless drawing cannot start on this machine, or nothing when it can (tried once).
  static std::optional<std::string> HeadlessUnavailable();

  // A renderer of a `width` x `height` picture: sets the screen's size, loads the shader folder
  // and starts the headless context.
  FrameRenderer(int width, int height, const std::string& shaderFolder);
  // The same, with the headless context started on a worker once StartInBackground is called (the
  // driver's start and the shaders' compilation take tens of milliseconds, most of it loading large
  // libraries): frames before it is ready are collected but not drawn, unless RequireDrawing asks for
  // one, which starts it if need be and waits for it. For runs whose first pictures nobody looks at,
  // so the start-up scene's work and downloads begin at once.
  struct InBackground {};
  FrameRenderer(int width, int height, const std::string& shaderFolder, InBackground);
  // Starts making the context on a worker (a renderer made InBackground; once).
  void StartInBackground() const;
  // A renderer drawing into the default framebuffer of the context current on this thread (a
  // desktop window's).
  struct CurrentContext {};
  FrameRenderer(int width, int height, const std::string& shaderFolder, CurrentContext);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Runs RenderFrame in every frame's render phase until destroyed.
  void InstallFrameHook();

  bool drawing() const {
    Adopt();
    return renderer_ != nullptr;
  }
  // The next RenderFrame draws, waiting for a context started in the background if need be.
  void RequireDrawing() { required_ = true; }
  // A new size of the screen and the picture (a resized window).
  void Resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Collects and draws the scene as it stands.
  void RenderFrame();
  // The last frame's runs, and the draw calls made for them (0 without a driver).
  const RenderList& lastList() const { return list_; }
  int lastDrawCalls() const { return drawCalls_; }

  // The last frame's picture; empty without a driver.
  RgbaImage ReadPixels() const;
  // Writes the last frame as a PNG; false with `error` set (also without a driver).
  bool WriteScreenshot(const std::string& path, std::string* error) const;

  // The colour the picture is cleared to before the canvases when the scene has no main camera (with
  // one, its backgroundColor).
  void SetClearColor(Color color) { clearColor_ = color; }
  // Compiles a shader now (its graphics would compile it on first draw); false when it does not
  // compile or nothing is drawn.
  bool Compile(const class Shader& shader);

 private:
  int width_;
  int height_;
  Color clearColor_{0, 0, 0, 1};
  mutable std::unique_ptr<GLContext> context_;
  mutable std::unique_ptr<GLRenderer> renderer_;
  RenderList list_;
  int drawCalls_ = 0;
  int hookId_ = 0;
  bool required_ = false;
  const bool inBackground_ = false;
  mutable bool started_ = false;
  mutable std::vector<std::shared_ptr<class Shader>> background_;  // compiled by the worker
  // A context and renderer being made on a worker; taken over, current on this thread, by Adopt.
  struct Started {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<GLRenderer> renderer;
    std::string why;
  };
  mutable std::future<Started> starting_;
  // Waits for a background start and takes its context; `onlyIfReady` leaves one still under way.
  void Adopt(bool onlyIfReady = false) const;
};

}  // namespace engine
