// FrameRenderer: the headless context, the render phase, screenshots.
#include "engine/render/FrameRenderer.h"

#include <chrono>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/Shader.h"
#include "engine/render/FrameCollector.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ShaderLibrary.h"

namespace engine {

// Makes a tiny context and drops it at once, keeping only the outcome. The static is initialised
// once even if the main thread and a worker arrive together. A successful probe leaves no context
// current on its thread, so it has to run before the real context is made.
std::optional<std::string> FrameRenderer::HeadlessUnavailable() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    std::string why;
    if (GLContext::CreateHeadless(4, 4, &why)) return std::nullopt;
    return "no OpenGL ES 3 driver starts headless (" + why + "); running without drawing";
  }();
  return reason;
}

// The screen size and shaders are set up before the driver is tried, so they are in place even
// when nothing can be drawn. After a failure `renderer_` stays null, which the other methods take
// as not drawing.
FrameRenderer::FrameRenderer(int width, int height, const std::string& shaderFolder)
    : width_(width), height_(height) {
  Screen::SetResolution(width, height);
  ShaderLibrary::LoadFolder(shaderFolder);
  if (auto unavailable = HeadlessUnavailable()) {
    // Static, so several renderers in one process give the warning once between them.
    static bool told = false;
    if (!told) Debug::LogWarningf("Renderer: {}", *unavailable);
    told = true;
    return;
  }
  std::string why;
  context_ = GLContext::CreateHeadless(width, height, &why);
  if (!context_) {
    Debug::LogWarningf("Renderer: {}; running without drawing", why);
    return;
  }
  context_->BindTarget();
  // Needs a current context, which CreateHeadless has left on this thread.
  renderer_ = std::make_unique<GLRenderer>();
}

// Touches no GL: `context_` and `renderer_` stay null until Adopt takes them from the worker.
FrameRenderer::FrameRenderer(int width, int height, const std::string& shaderFolder, InBackground)
    : width_(width), height_(height), inBackground_(true) {
  Screen::SetResolution(width, height);
  ShaderLibrary::LoadFolder(shaderFolder);
  // Found here, on the main thread that owns the shader registry; compiled on the worker.
  for (const char* name : {"UI/Default", "UI/Default_Mask"})
    if (auto shader = Shader::Find(name)) background_.push_back(std::move(shader));
}

// `started_` is never reset, so a start that failed is not tried again.
void FrameRenderer::StartInBackground() const {
  if (!inBackground_ || started_) return;
  started_ = true;
  // The worker gets copies of the size and takes over the shader list, so it reads no member while
  // this thread goes on using the renderer.
  starting_ =
      std::async(std::launch::async, [width = width_, height = height_, shaders = std::move(background_)] {
        Started started;
        if (auto unavailable = HeadlessUnavailable()) {
          started.why = *unavailable;
          return started;
        }
        started.context = GLContext::CreateHeadless(width, height, &started.why);
        if (!started.context) {
          started.why += "; running without drawing";
          return started;
        }
        started.renderer = std::make_unique<GLRenderer>();
        for (const auto& shader : shaders)
          started.renderer->Compile(*shader);
        // The GL objects are made; the context goes to the thread that draws.
        GLContext::ReleaseCurrent();
        return started;
      });
}

// Does nothing for a renderer not made InBackground, or once the result was taken, because get()
// leaves the future invalid. Methods that need the picture call it without an argument and may
// block here.
void FrameRenderer::Adopt(bool onlyIfReady) const {
  if (!onlyIfReady) StartInBackground();
  if (!starting_.valid()) return;
  // A wait of zero seconds only asks whether the worker is done.
  if (onlyIfReady && starting_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Started started = starting_.get();
  if (!started.context) {
    static bool told = false;
    if (!told) Debug::LogWarningf("Renderer: {}", started.why);
    told = true;
    return;
  }
  // A context can be current on one thread at a time, so this relies on the worker having released
  // it.
  if (!started.context->MakeCurrent()) {
    Debug::LogWarning(
        "Renderer: the context made in the background cannot be made current; running without drawing");
    GLContext::ReleaseCurrent();
    return;
  }
  context_ = std::move(started.context);
  renderer_ = std::move(started.renderer);
  context_->BindTarget();
}

// `context_` stays null, which tells RenderFrame and ReadPixels to use the default framebuffer.
// The caller's context must be current here and whenever the renderer is used.
FrameRenderer::FrameRenderer(int width, int height, const std::string& shaderFolder, CurrentContext)
    : width_(width), height_(height) {
  Screen::SetResolution(width, height);
  ShaderLibrary::LoadFolder(shaderFolder);
  renderer_ = std::make_unique<GLRenderer>();
}

void FrameRenderer::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  // Taken over before the size changes: the worker was given the old size, and its context is then
  // resized below.
  Adopt();
  width_ = width;
  height_ = height;
  Screen::SetResolution(width, height);
  if (context_) context_->Resize(width, height);
}

FrameRenderer::~FrameRenderer() {
  // The hook captures `this`, so it must be gone before the members are.
  if (hookId_ != 0) Engine::RemoveHook(hookId_);
  // A context still being made is taken over, so it is destroyed here like any other; one never
  // started is not started now.
  if (starting_.valid()) Adopt();
  // The GL objects go before their context.
  renderer_.reset();
  context_.reset();
}

void FrameRenderer::InstallFrameHook() {
  if (hookId_ != 0) return;
  hookId_ = Engine::AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

// Collects before looking for a renderer, so `lastList` is filled even when nothing is drawn and
// the draw calls stay 0.
void FrameRenderer::RenderFrame() {
  FrameCollector::Collect(list_, width_, height_);
  drawCalls_ = 0;
  // Without RequireDrawing this only polls, and the frame goes undrawn if the worker is still
  // busy. The request holds for one frame.
  Adopt(!required_);
  required_ = false;
  if (!renderer_) return;
  if (context_) {
    context_->BindTarget();
  } else {
    GLContext::BindDefaultTarget(width_, height_);
  }
  // The main camera's background is what a scene asks the screen to show behind its canvases.
  auto camera = Camera::main();
  drawCalls_ = renderer_->Draw(list_, width_, height_, camera ? camera->backgroundColor : clearColor_);
}

bool FrameRenderer::Compile(const Shader& shader) {
  Adopt();
  return renderer_ && renderer_->Compile(shader);
}

RgbaImage FrameRenderer::ReadPixels() const {
  Adopt();
  RgbaImage image;
  if (!renderer_) return image;
  image.width = width_;
  image.height = height_;
  image.pixels = context_ ? context_->ReadPixels() : GLContext::ReadFramebuffer(0, width_, height_);
  return image;
}

// The fallback text covers a machine where the probe worked but this renderer's own context could
// not be made.
bool FrameRenderer::WriteScreenshot(const std::string& path, std::string* error) const {
  Adopt();
  if (!renderer_) {
    if (error) *error = "nothing is drawn: " + HeadlessUnavailable().value_or("no GL context");
    return false;
  }
  return PngFile::Write(path, ReadPixels(), error);
}

}  // namespace engine
